/*
 * Adapts category rows and category order lists to Qt item models for QML. The rows model gives
 * each row a key from its kind and id. setRows compares the old and new key lists: when keys are
 * unique and surviving rows keep their order, it removes, updates and inserts rows one run at a
 * time, and otherwise it resets the model. The order model is reset wholesale and supports single
 * row moves, whose id list the browser saves.
 */
#include "features/categories/presentation/category_rows_model.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace kelv {
namespace {

// Hidden rows carry their own prefix, so a category moving between the visible and hidden parts is
// removed in one place and inserted in the other.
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

// These are the kind names QML reads through the kind role.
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

std::vector<QString> keysOf(const std::vector<CategoryPanelRow>& rows) {
  std::vector<QString> keys;
  keys.reserve(rows.size());
  for (const CategoryPanelRow& row : rows) keys.push_back(keyOf(row));
  return keys;
}

// The keys both lists hold stand in the same order in each.
bool keptInOrder(const std::vector<QString>& before, const std::vector<QString>& after,
                 const QSet<QString>& staysListed) {
  // Each surviving old key is searched forward from the last match; for example, old [a,b,c] and
  // new [c,a] finds a, then misses c, and returns false.
  auto next = after.begin();
  for (const QString& key : before) {
    if (!staysListed.contains(key)) continue;
    next = std::find(next, after.end(), key);
    if (next == after.end()) return false;
  }
  return true;
}

}  // namespace

int CategoryRowsModel::rowCount(const QModelIndex& parent) const {
  // The model is a flat list: no row has children.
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
      // An unknown count is reported as -1.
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

// Changes are reported as small edits where possible, so QML delegates stay with their categories.
void CategoryRowsModel::setRows(std::vector<CategoryPanelRow> rows) {
  const std::vector<QString> before = keysOf(rows_);
  const std::vector<QString> after = keysOf(rows);
  const QSet<QString> wasListed(before.begin(), before.end());
  const QSet<QString> staysListed(after.begin(), after.end());
  // Duplicate keys in either list fall back to a full reset.
  const bool unique = wasListed.size() == static_cast<qsizetype>(before.size()) &&
                      staysListed.size() == static_cast<qsizetype>(after.size());
  // Survivors whose order changed also reset the model, since only removals and insertions are
  // reported.
  if (!unique || !keptInOrder(before, after, staysListed)) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  // A row goes with its category (a hidden one leaves, the next moves up), so
  // what a row's controls had is never handed to another category.
  for (int end = rowCount(); end > 0;) {
    if (staysListed.contains(before[static_cast<std::size_t>(end - 1)])) {
      --end;
      continue;
    }
    int first = end - 1;
    while (first > 0 && !staysListed.contains(before[static_cast<std::size_t>(first - 1)])) --first;
    beginRemoveRows({}, first, end - 1);
    rows_.erase(rows_.begin() + first, rows_.begin() + end);
    endRemoveRows();
    end = first;
  }
  // After removals, rows_ holds exactly the surviving rows, in new order; for example, old
  // [all,A,B,C] and new [all,A,C,D] removes B, keeps all, A and C, then inserts D at 3.
  for (std::size_t i = 0; i < rows.size();) {
    if (i < rows_.size() && keyOf(rows_[i]) == after[i]) {
      if (!(rows_[i] == rows[i])) {
        rows_[i] = std::move(rows[i]);
        // A changed row reports dataChanged for all its roles.
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
      }
      ++i;
      continue;
    }
    // The rows new here, up to the next one that was listed before.
    std::size_t last = i;
    while (last + 1 < rows.size() && !wasListed.contains(after[last + 1])) ++last;
    beginInsertRows({}, static_cast<int>(i), static_cast<int>(last));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i),
                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(i)),
                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(last) + 1));
    endInsertRows();
    i = last + 1;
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
  // The reorder list is always replaced whole, so any drag in progress is dropped.
  beginResetModel();
  categories_ = std::move(categories);
  endResetModel();
}

bool CategoryOrderModel::moveRow(int from, int to) {
  const int n = rowCount();
  // Out-of-range and same-row moves are rejected and leave the list unchanged.
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
  // Qt's move destination is the row before which the moved row lands.
  if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to)) return false;
  auto item = std::move(categories_[static_cast<std::size_t>(from)]);
  categories_.erase(categories_.begin() + from);
  // After the erase, index `to` is the final position; for example, [a,b,c,d] moving 1 to 3 gives
  // [a,c,d,b] with a Qt destination of 4.
  categories_.insert(categories_.begin() + to, std::move(item));
  endMoveRows();
  return true;
}

// Returns the ids in the current row order, which moveCategory saves as the custom order.
std::vector<std::string> CategoryOrderModel::ids() const {
  std::vector<std::string> out;
  out.reserve(categories_.size());
  for (const auto& c : categories_) out.push_back(c.id);
  return out;
}

}  // namespace kelv
