/*
 * Serves a page's rows of cards to QML as a flat list model, with one role per CardRow field and
 * the cards handed out as a pointer to their own list model. setRows resets the whole model unless
 * the new rows carry the same names in the same order. In that case only the rows that differ are
 * replaced and reported through dataChanged, so delegates for unchanged rows stay.
 */
#include "shared/widgets/card_rows_model.h"

#include <algorithm>

namespace kelv {

int CardRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CardRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CardRow& r = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case NameRole:
      return r.name;
    case TitleRole:
      return r.title;
    case WideRole:
      return r.wide;
    case RowHeightRole:
      return r.rowHeight;
    case CardWidthRole:
      return r.cardWidth;
    case SeeAllRole:
      return r.seeAll;
    case CardsRole:
      // A row whose CardListModel has been destroyed yields a null QObject through the QPointer.
      return QVariant::fromValue<QObject*>(r.cards.data());
    case GroupIdRole:
      return r.groupId;
    case AdPlacementRole:
      return r.adPlacement;
    default:
      return {};
  }
}

QHash<int, QByteArray> CardRowsModel::roleNames() const {
  return {{NameRole, "name"},           {TitleRole, "title"},         {WideRole, "wide"},
          {RowHeightRole, "rowHeight"}, {CardWidthRole, "cardWidth"}, {SeeAllRole, "seeAll"},
          {CardsRole, "cards"},         {GroupIdRole, "groupId"},     {AdPlacementRole, "adPlacement"}};
}

void placeInlineAd(std::vector<CardRow>& rows, int offset, const QString& placement) {
  // Negative offsets count as 0 and offsets past the end as rows.size(), so offset 5 on three rows
  // inserts at 3.
  const auto at = static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(std::max(0, offset), 0, rows.size()));
  rows.insert(rows.begin() + at, CardRow{.name = placement + QStringLiteral("Ad"), .adPlacement = placement});
}

void dropEmptyRows(std::vector<CardRow>& rows) {
  std::erase_if(rows, [](const CardRow& row) {
    // The inline ad row is kept even though it has no cards.
    return row.adPlacement.isEmpty() && (!row.cards || row.cards->rowCount() == 0);
  });
}

void CardRowsModel::setRows(std::vector<CardRow> rows) {
  // std::ranges::equal also requires equal lengths, so the index loop below stays within rows_.
  const bool sameNames = std::ranges::equal(rows, rows_, {}, &CardRow::name, &CardRow::name);
  if (!sameNames) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows_[i] == rows[i]) continue;
    rows_[i] = std::move(rows[i]);
    const int at = static_cast<int>(i);
    emit dataChanged(index(at), index(at));
  }
}

}  // namespace kelv
