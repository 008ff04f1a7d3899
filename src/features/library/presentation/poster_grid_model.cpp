#include "features/library/presentation/poster_grid_model.h"

#include <algorithm>

namespace kelv {

PosterGridModel::PosterGridModel(QObject* parent) : QAbstractListModel(parent) {}

void PosterGridModel::setRows(std::vector<PosterRow> rows, Trailer trailer) {
  const bool appended =
      rows.size() >= rows_.size() && !rows_.empty() && std::equal(rows_.begin(), rows_.end(), rows.begin());
  const int before = rowCount();
  if (!appended) {
    beginResetModel();
    rows_ = std::move(rows);
    trailer_ = trailer;
    endResetModel();
  } else {
    const int oldItems = static_cast<int>(rows_.size());
    // The trailer sits after the items: drop it, add the new items, put it back.
    if (trailer_ != Trailer::none) {
      beginRemoveRows({}, oldItems, oldItems);
      trailer_ = Trailer::none;
      endRemoveRows();
    }
    if (rows.size() > rows_.size()) {
      beginInsertRows({}, oldItems, static_cast<int>(rows.size()) - 1);
      rows_ = std::move(rows);
      endInsertRows();
    }
    if (trailer != Trailer::none) {
      beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size()));
      trailer_ = trailer;
      endInsertRows();
    }
  }
  if (rowCount() != before) emit countChanged();
}

int PosterGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(rows_.size()) + (trailer_ == Trailer::none ? 0 : 1);
}

QVariant PosterGridModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const auto row = static_cast<std::size_t>(index.row());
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
