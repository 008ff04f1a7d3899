#include "features/categories/presentation/category_rows_model.h"

namespace kelv {
namespace {

QString keyOf(const CategoryPanelRow& row) {
  const QString id = QString::fromStdString(row.entry.id.value_or(std::string()));
  switch (row.kind) {
    case CategoryPanelRow::Kind::hiddenHeader:
      return QStringLiteral("hidden-categories-toggle");
    case CategoryPanelRow::Kind::hidden:
      return QStringLiteral("hidden-") + id;
    case CategoryPanelRow::Kind::entry:
      break;
  }
  return row.entry.id ? QStringLiteral("category-") + id : QStringLiteral("category-all");
}

QString kindName(CategoryPanelRow::Kind kind) {
  switch (kind) {
    case CategoryPanelRow::Kind::hiddenHeader:
      return QStringLiteral("hiddenHeader");
    case CategoryPanelRow::Kind::hidden:
      return QStringLiteral("hidden");
    case CategoryPanelRow::Kind::entry:
      break;
  }
  return QStringLiteral("entry");
}

}  // namespace

int CategoryRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CategoryRowsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const CategoryPanelRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole:
      return kindName(row.kind);
    case IdRole:
      return QString::fromStdString(row.entry.id.value_or(std::string()));
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(row.entry.name);
    case CountRole:
      return static_cast<qlonglong>(row.entry.count.value_or(-1));
    case IconRole:
      return QString::fromStdString(row.entry.icon);
    case SelectedRole:
      return row.selected;
    case CanHideRole:
      return row.canHide;
    case KeyRole:
      return keyOf(row);
    default:
      return {};
  }
}

QHash<int, QByteArray> CategoryRowsModel::roleNames() const {
  return {{KindRole, "kind"}, {IdRole, "categoryId"},     {NameRole, "name"},       {CountRole, "count"},
          {IconRole, "icon"}, {SelectedRole, "selected"}, {CanHideRole, "canHide"}, {KeyRole, "key"}};
}

void CategoryRowsModel::setRows(std::vector<CategoryPanelRow> rows) {
  if (rows.size() != rows_.size()) {
    // A new search or data set: the list is rebuilt as a whole.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == rows_[i]) continue;
    rows_[i] = std::move(rows[i]);
    emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
  }
}

int CategoryOrderModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(categories_.size());
}

QVariant CategoryOrderModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const auto& c = categories_[static_cast<std::size_t>(index.row())];
  if (role == IdRole) return QString::fromStdString(c.id);
  if (role == NameRole || role == Qt::DisplayRole) return QString::fromStdString(c.name);
  return {};
}

QHash<int, QByteArray> CategoryOrderModel::roleNames() const {
  return {{IdRole, "categoryId"}, {NameRole, "name"}};
}

void CategoryOrderModel::setCategories(std::vector<ContentCategory> categories) {
  beginResetModel();
  categories_ = std::move(categories);
  endResetModel();
}

bool CategoryOrderModel::moveRow(int from, int to) {
  const int n = rowCount();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
  // Qt's move destination is the row before which the moved row lands.
  if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to)) return false;
  auto item = std::move(categories_[static_cast<std::size_t>(from)]);
  categories_.erase(categories_.begin() + from);
  categories_.insert(categories_.begin() + to, std::move(item));
  endMoveRows();
  return true;
}

std::vector<std::string> CategoryOrderModel::ids() const {
  std::vector<std::string> out;
  out.reserve(categories_.size());
  for (const auto& c : categories_) out.push_back(c.id);
  return out;
}

}  // namespace kelv
