/*
 * Implements the poster grid list model: PosterRow items plus an optional trailing cell whose kind
 * comes from Trailer. setRows compares the new list with the current one and emits the narrowest
 * model signals it can find. These cover rows dropped at the front, items appended at the end and
 * a changed trailer; any other change resets the model. data serves the fields of each poster, and
 * a "cell" role tells QML whether a row is a poster, a spinner or a retry. countChanged fires only
 * when the total row count differs.
 */
#include "features/library/presentation/poster_grid_model.h"

#include <algorithm>

namespace kelv {

PosterGridModel::PosterGridModel(QObject* parent) : QAbstractListModel(parent) {}

void PosterGridModel::setRows(std::vector<PosterRow> rows, Trailer trailer) {
  // The same items and trailer emit no signal at all.
  if (rows == rows_ && trailer == trailer_) return;
  const int before = rowCount();
  // Rows that moved out at the front (into the grid before this one) go
  // without resetting the rest.
  std::size_t dropped = 0;
  // Example: current [A,B,C,D], new [C,D,E]. C is found at index 2, so two rows are kept. C,D
  // match the new list's start, so dropped becomes 2 and A,B are removed; E is then appended
  // below.
  if (!rows.empty() && !rows_.empty() && rows.front() != rows_.front()) {
    const auto at = std::find(rows_.begin(), rows_.end(), rows.front());
    const auto kept = static_cast<std::size_t>(rows_.end() - at);
    if (at != rows_.end() && rows.size() >= kept && std::equal(at, rows_.end(), rows.begin()))
      dropped = static_cast<std::size_t>(at - rows_.begin());
  }
  if (dropped > 0) {
    beginRemoveRows({}, 0, static_cast<int>(dropped) - 1);
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(dropped));
    endRemoveRows();
  }
  // An empty current list never counts as appended, so it always resets. Equal items with another
  // trailer count as appended, so only the trailer cell changes.
  const bool appended =
      rows.size() >= rows_.size() && !rows_.empty() && std::equal(rows_.begin(), rows_.end(), rows.begin());
  if (!appended) {
    beginResetModel();
    rows_ = std::move(rows);
    trailer_ = trailer;
    endResetModel();
  } else {
    const int oldItems = static_cast<int>(rows_.size());
    // The trailer sits after the items: drop it, add the new items, put it back.
    if (trailer_ != Trailer::none && (rows.size() > rows_.size() || trailer != trailer_)) {
      beginRemoveRows({}, oldItems, oldItems);
      trailer_ = Trailer::none;
      endRemoveRows();
    }
    if (rows.size() > rows_.size()) {
      beginInsertRows({}, oldItems, static_cast<int>(rows.size()) - 1);
      rows_ = std::move(rows);
      endInsertRows();
    }
    if (trailer != trailer_) {
      beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size()));
      trailer_ = trailer;
      endInsertRows();
    }
  }
  // Compared with the count taken before any change, so this covers the reset, insert and remove
  // paths alike.
  if (rowCount() != before) emit countChanged();
}

int PosterGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The trailer adds one row after the items.
  return static_cast<int>(rows_.size()) + (trailer_ == Trailer::none ? 0 : 1);
}

QVariant PosterGridModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  // A row past the items is the trailer: only the cell role says which kind, and the other roles
  // return an empty string.
  if (row >= rows_.size()) {
    if (role == CellRole)
      return trailer_ == Trailer::retry ? QStringLiteral("retry") : QStringLiteral("spinner");
    return QString();
  }
  const PosterRow& r = rows_[row];
  switch (role) {
    case IdRole:
      return r.id;
    case TitleRole:
      return r.title;
    case PosterRole:
      return r.poster;
    case SubtitleRole:
      return r.subtitle;
    case CellRole:
      return QStringLiteral("poster");
    default:
      return {};
  }
}

QHash<int, QByteArray> PosterGridModel::roleNames() const {
  return {{IdRole, "itemId"},
          {TitleRole, "title"},
          {PosterRole, "poster"},
          {SubtitleRole, "subtitle"},
          {CellRole, "cell"}};
}

}  // namespace kelv
