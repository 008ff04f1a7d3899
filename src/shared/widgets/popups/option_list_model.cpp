/*
 * Holds the rows of one menu or sheet as OptionEntry values and serves their fields to QML
 * delegates by role. setEntries compares the new rows with the held ones position by position, so
 * a view keeps its delegates for rows that stay. It sends removal, change and insertion signals,
 * in that order.
 */
#include "shared/widgets/popups/option_list_model.h"

#include <algorithm>

namespace kelv {

namespace {

QString kindName(OptionEntry::Kind kind) {
  switch (kind) {
    case OptionEntry::Kind::heading:
      return QStringLiteral("heading");
    case OptionEntry::Kind::divider:
      return QStringLiteral("divider");
    case OptionEntry::Kind::item:
      // Falls out of the switch so that the name "item" is given after it rather than by a case of
      // its own.
      break;
  }
  return QStringLiteral("item");
}

}  // namespace

OptionListModel::OptionListModel(QObject* parent) : QAbstractListModel(parent) {}

void OptionListModel::setEntries(std::vector<OptionEntry> entries) {
  const int oldCount = static_cast<int>(entries_.size());
  const int newCount = static_cast<int>(entries.size());
  const int common = std::min(oldCount, newCount);
  // Trailing rows go first, so entries_ is never shorter than `common` in the loop below; an empty
  // list removes every row.
  if (newCount < oldCount) {
    beginRemoveRows({}, newCount, oldCount - 1);
    entries_.resize(entries.size());
    endRemoveRows();
  }
  int firstChanged = -1;
  int lastChanged = -1;
  for (int row = 0; row < common; ++row) {
    if (entries_[row] == entries[row]) continue;
    entries_[row] = entries[row];
    if (firstChanged < 0) firstChanged = row;
    lastChanged = row;
  }
  // One signal spans the first through the last changed row, unchanged rows between included:
  // changes at rows 1 and 4 report rows 1 to 4.
  if (firstChanged >= 0) emit dataChanged(index(firstChanged), index(lastChanged));
  if (newCount > oldCount) {
    beginInsertRows({}, oldCount, newCount - 1);
    // Only the tail past the old count is appended; the rows before it were already copied above.
    entries_.insert(entries_.end(), entries.begin() + oldCount, entries.end());
    endInsertRows();
  }
  // The count property changes only when rows were added or removed, not when rows merely changed.
  if (newCount != oldCount) emit countChanged();
}

int OptionListModel::indexOfValue(const QVariant& value) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const OptionEntry& e) {
    // Headings and dividers never match, even when their value equals `value`.
    return e.kind == OptionEntry::Kind::item && e.value == value;
  });
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

int OptionListModel::checkedRow() const {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [](const OptionEntry& e) { return e.checked; });
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

int OptionListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant OptionListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const OptionEntry& e = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole:
      return kindName(e.kind);
    // The plain display role gives the label too, for views that use no role names.
    case Qt::DisplayRole:
    case LabelRole:
      return e.label;
    case IconRole:
      return e.icon;
    case ValueRole:
      return e.value;
    case CheckableRole:
      return e.checkable;
    case CheckedRole:
      return e.checked;
    case EnabledRole:
      return e.enabled;
    case KeyRole:
      return e.key;
    default:
      return {};
  }
}

QHash<int, QByteArray> OptionListModel::roleNames() const {
  return {{KindRole, "optionKind"},           {LabelRole, "optionLabel"},
          {IconRole, "optionIcon"},           {ValueRole, "optionValue"},
          {CheckableRole, "optionCheckable"}, {CheckedRole, "optionChecked"},
          {EnabledRole, "optionEnabled"},     {KeyRole, "optionKey"}};
}

}  // namespace kelv
