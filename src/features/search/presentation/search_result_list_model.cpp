/*
 * Backs one QML list of search hits. setRows swaps in a whole vector under a model reset, and
 * rowCount, data and roleNames give each row's four strings to QML by role name. countChanged
 * fires only when the number of rows changes.
 */
#include "features/search/presentation/search_result_list_model.h"

namespace kelv {

SearchResultListModel::SearchResultListModel(QObject* parent) : QAbstractListModel(parent) {}

void SearchResultListModel::setRows(std::vector<SearchResultRow> rows) {
  // An equal list returns before any reset, so a search that gives the same hits does not reset
  // the views attached to this model.
  if (rows == rows_) return;
  // Every query gives a new list: the rows are replaced as a whole.
  beginResetModel();
  // Measured before the move, while both sizes are still known.
  const bool countChanges = rows.size() != rows_.size();
  rows_ = std::move(rows);
  endResetModel();
  if (countChanges) emit countChanged();
}

int SearchResultListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SearchResultListModel::data(const QModelIndex& index, int role) const {
  // An index at or past the end, such as one left over from before a reset, gives an empty
  // QVariant.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SearchResultRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ItemIdRole:
      return row.id;
    case TitleRole:
      return row.title;
    case SubtitleRole:
      return row.subtitle;
    case ImageUrlRole:
      return row.imageUrl;
    default:
      return {};
  }
}

QHash<int, QByteArray> SearchResultListModel::roleNames() const {
  return {
      {ItemIdRole, "itemId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {ImageUrlRole, "imageUrl"}};
}

}  // namespace kelv
