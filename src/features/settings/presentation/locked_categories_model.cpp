/*
 * Backs the locked-categories editor. reset flattens the category groups into the parallel vectors
 * rows_ and names_, fills locked_ from the stored settings, and turns matching bare live ids into
 * per-row ticks. toggle flips one tick, and callers read locked() and unlistedBareIds() to save.
 */
#include "features/settings/presentation/locked_categories_model.h"

#include "l10n/l10n.h"

namespace kelv {

namespace {

QString kindTitle(CategoryKind kind) {
  switch (kind) {
    case CategoryKind::live:
      return L10n::current().navLiveTv();
    case CategoryKind::vod:
      return L10n::current().navMovies();
    case CategoryKind::series:
      // series falls through to the final return, which also covers any value not listed here.
      break;
  }
  return L10n::current().navSeries();
}

}  // namespace

void LockedCategoriesModel::reset(const std::vector<Group>& groups, const ParentalControlSettings& stored) {
  beginResetModel();
  rows_.clear();
  names_.clear();
  // Starts from every stored key, including keys of categories not listed now, so saving keeps
  // them.
  locked_ = stored.lockedCategories;
  bareIds_ = stored.lockedCategoryIds;
  std::set<std::string> matched;
  for (const Group& group : groups) {
    for (const ContentCategory& c : group.categories) {
      LockedCategory key{group.kind, c.playlistId, c.id};
      // A bare id becomes a tick on each live category it locks, so saving
      // keeps exactly what it locked among the listed ones.
      if (group.kind == CategoryKind::live && bareIds_.count(c.id)) {
        locked_.insert(key);
        matched.insert(c.id);
      }
      rows_.push_back(std::move(key));
      names_.push_back(c.name);
    }
  }
  // The erase comes after the loop, so one bare id ticks every matching live row, not only the
  // first.
  for (const std::string& id : matched) bareIds_.erase(id);
  endResetModel();
}

int LockedCategoriesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LockedCategoriesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(names_[row]);
    case LockedRole:
      return locked_.count(rows_[row]) != 0;
    case KindRole:
      return kindTitle(rows_[row].kind);
    case FirstOfKindRole:
      // True on row 0 and wherever the kind differs from the row above. This relies on each
      // group's rows being contiguous.
      return row == 0 || rows_[row - 1].kind != rows_[row].kind;
    default:
      return {};
  }
}

QHash<int, QByteArray> LockedCategoriesModel::roleNames() const {
  return {{NameRole, "name"}, {LockedRole, "locked"}, {KindRole, "kind"}, {FirstOfKindRole, "firstOfKind"}};
}

void LockedCategoriesModel::toggle(int row) {
  if (row < 0 || row >= rowCount()) return;
  const LockedCategory& key = rows_[static_cast<std::size_t>(row)];
  // When erase removes nothing the row was unlocked, so it is inserted. Otherwise the erase itself
  // unlocks it.
  if (locked_.erase(key) == 0) locked_.insert(key);
  emit dataChanged(index(row), index(row), {LockedRole});
}

}  // namespace kelv
