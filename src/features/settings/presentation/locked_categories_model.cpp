#include "features/settings/presentation/locked_categories_model.h"

namespace kelv {

void LockedCategoriesModel::reset(std::vector<ContentCategory> categories, std::set<std::string> locked) {
  beginResetModel();
  rows_ = std::move(categories);
  locked_ = std::move(locked);
  endResetModel();
}

int LockedCategoriesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LockedCategoriesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ContentCategory& c = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(c.name);
    case LockedRole:
      return locked_.count(c.id) != 0;
    default:
      return {};
  }
}

QHash<int, QByteArray> LockedCategoriesModel::roleNames() const {
  return {{NameRole, "name"}, {LockedRole, "locked"}};
}

void LockedCategoriesModel::toggle(int row) {
  if (row < 0 || row >= rowCount()) return;
  const std::string id = rows_[static_cast<std::size_t>(row)].id;
  if (locked_.erase(id) == 0) locked_.insert(id);
  for (int r = 0; r < rowCount(); ++r) {
    if (rows_[static_cast<std::size_t>(r)].id == id) emit dataChanged(index(r), index(r), {LockedRole});
  }
}

}  // namespace kelv
