/*
 * Exposes AnnouncementsState to QML as list rows, with one role per shown field. read_ runs
 * parallel to items_ and holds each row's read flag, because the state itself is not kept.
 * setState compares the incoming items with the held copy. A different list resets the whole
 * model, while an equal list only emits dataChanged for rows whose read flag flipped.
 */
#include "features/announcements/presentation/announcement_list_model.h"

#include "features/announcements/presentation/announcement_texts.h"
#include "l10n/l10n.h"

#include <algorithm>

namespace kelv {

AnnouncementListModel::AnnouncementListModel(QObject* parent) : QAbstractListModel(parent) {
  // Creation times are written in the interface language.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    // Only CreatedRole is refreshed because only that text depends on the language. An empty model
    // is skipped because index(-1) would be invalid.
    if (!items_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {CreatedRole});
  });
}

int AnnouncementListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant AnnouncementListModel::data(const QModelIndex& index, int role) const {
  // checkIndex rejects rows out of range and any index with a parent, so the vector lookups below
  // stay in bounds.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Announcement& item = items_[std::size_t(index.row())];
  switch (role) {
    case IdRole:
      return QVariant::fromValue(qint64(item.id));
    case Qt::DisplayRole:
    case TitleRole:
      return QString::fromStdString(item.title);
    case BodyRole:
      return QString::fromStdString(item.body);
    case ReadRole:
      // read_ always has the same length as items_, because setState assigns both together.
      return bool(read_[std::size_t(index.row())]);
    case GlyphRole:
      return announcementKindGlyph(item.kind);
    case CreatedRole:
      return announcementTimeText(item.createdAt);
    default:
      return {};
  }
}

QHash<int, QByteArray> AnnouncementListModel::roleNames() const {
  return {{IdRole, "announcementId"}, {TitleRole, "title"}, {BodyRole, "body"},
          {ReadRole, "read"},         {GlyphRole, "glyph"}, {CreatedRole, "created"}};
}

void AnnouncementListModel::setState(const AnnouncementsState& state) {
  std::vector<bool> read;
  read.reserve(state.items.size());
  for (const auto& item : state.items) read.push_back(state.isRead(item));
  // Announcement equality compares every field, so even a changed title or expiry resets the whole
  // model.
  if (state.items != items_) {
    beginResetModel();
    items_ = state.items;
    read_ = std::move(read);
    endResetModel();
    return;
  }
  // The lists are equal here, so read matches read_ in length and row for row.
  for (std::size_t row = 0; row < read.size(); ++row) {
    if (read[row] == read_[row]) continue;
    read_[row] = read[row];
    emit dataChanged(index(int(row)), index(int(row)), {ReadRole});
  }
}

const Announcement* AnnouncementListModel::at(int row) const {
  return row >= 0 && std::size_t(row) < items_.size() ? &items_[std::size_t(row)] : nullptr;
}

}  // namespace kelv
