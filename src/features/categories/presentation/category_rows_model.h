#pragma once

#include "features/categories/presentation/category_rows.h"

#include <QAbstractListModel>

#include <vector>

namespace kelv {

// The category panel's rows as a list model.
class CategoryRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    KindRole = Qt::UserRole + 1,  // "entry", "hiddenHeader", "hidden"
    IdRole,                       // "" for the all row
    NameRole,
    CountRole,  // -1 when unknown
    IconRole,
    SelectedRole,
    CanHideRole,
    KeyRole,  // "category-<id>", "category-all", "hidden-<id>", "hidden-categories-toggle"
  };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void setRows(std::vector<CategoryPanelRow> rows);
  [[nodiscard]] const std::vector<CategoryPanelRow>& rows() const noexcept { return rows_; }

 private:
  std::vector<CategoryPanelRow> rows_;
};

// The visible categories in their order, for drag-and-drop reordering.
class CategoryOrderModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { IdRole = Qt::UserRole + 1, NameRole };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void setCategories(std::vector<ContentCategory> categories);
  // Moves one row; false when either index is out of range or they are equal.
  bool moveRow(int from, int to);
  [[nodiscard]] std::vector<std::string> ids() const;

 private:
  std::vector<ContentCategory> categories_;
};

}  // namespace kelv
