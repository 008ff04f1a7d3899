/*
 * Serves `DiagnosticsRow` values as a flat list model with label, detail and kind roles for QML.
 */
#include "features/tools/presentation/diagnostics_rows_model.h"

namespace kelv {

void DiagnosticsRowsModel::reset(QList<DiagnosticsRow> rows) {
  // The whole list is replaced between begin and end reset, so attached views reload every row.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  // `count` is a separate property, so it gets its own notification after the reset.
  emit countChanged();
}

int DiagnosticsRowsModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent has no children.
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DiagnosticsRowsModel::data(const QModelIndex& index, int role) const {
  // Invalid, out-of-range or child indexes give an empty variant and are never used to read
  // `rows_`.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const DiagnosticsRow& row = rows_.at(index.row());
  switch (role) {
    case LabelRole:
      return row.label;
    case DetailRole:
      return row.detail;
    case KindRole:
      return row.kind;
    default:
      return {};
  }
}

QHash<int, QByteArray> DiagnosticsRowsModel::roleNames() const {
  // These names are the role names QML delegates use.
  return {{LabelRole, "label"}, {DetailRole, "detail"}, {KindRole, "kind"}};
}

}  // namespace kelv
