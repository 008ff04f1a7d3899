/*
 * Serves a vector of Card values to QML as a flat list model with one role per field, plus a count
 * property. setCards replaces the cards wholesale with a model reset. It skips input identical to
 * what is held and announces count only when the size moves.
 */
#include "shared/widgets/cards/card_list_model.h"

namespace kelv {

int CardListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(cards_.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Card& c = cards_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KeyRole:
      return c.key;
    case TitleRole:
      return c.title;
    case SubtitleRole:
      return c.subtitle;
    case ImageUrlRole:
      return c.imageUrl;
    case BadgeRole:
      return c.badge;
    case ProgressRole:
      return c.progress;
    case FallbackIconRole:
      return c.fallbackIcon;
    case CoverRole:
      return c.cover;
    default:
      return {};
  }
}

QHash<int, QByteArray> CardListModel::roleNames() const {
  return {{KeyRole, "key"},
          {TitleRole, "title"},
          {SubtitleRole, "subtitle"},
          {ImageUrlRole, "imageUrl"},
          {BadgeRole, "badge"},
          {ProgressRole, "progress"},
          {FallbackIconRole, "fallbackIcon"},
          {CoverRole, "cover"}};
}

void CardListModel::setCards(std::vector<Card> cards) {
  // A page read again with nothing new keeps its cards and the one with the keyboard.
  if (cards == cards_) return;
  // Measured before the move, because afterwards cards_ already holds the new size.
  const bool countChanges = cards.size() != cards_.size();
  beginResetModel();
  cards_ = std::move(cards);
  endResetModel();
  // Emitted after endResetModel, so QML reading count sees the new size; equal sizes leave count
  // quiet even though every row was reset.
  if (countChanges) emit countChanged();
}

}  // namespace kelv
