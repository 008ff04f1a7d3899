/*
 * Keeps the gate's tiles in step with a new profile list using row removals, insertions and
 * changes rather than a reset where it can. setProfiles first removes rows whose id is gone. It
 * then checks that the remaining rows still appear in the new list in the same order; if not, it
 * resets the model. Otherwise it walks the new list, updating rows with the same id and inserting
 * new profiles at their positions.
 */
#include "features/profiles/presentation/profile_list_model.h"

#include <unordered_set>

namespace kelv {

namespace {

// Only what a tile shows is compared. A change elsewhere, such as a different PIN hash while a PIN
// stays set, replaces the stored profile without dataChanged.
bool sameTile(const Profile& a, const Profile& b) {
  return a.name == b.name && a.avatarIndex == b.avatarIndex && a.hasPin() == b.hasPin() &&
         a.isKids == b.isKids;
}

}  // namespace

void ProfileListModel::setProfiles(std::vector<Profile> next) {
  std::unordered_set<std::string> nextIds;
  for (const Profile& p : next) nextIds.insert(p.id);
  // Removing from the last row backwards keeps the row numbers of rows not yet visited valid.
  for (int row = rowCount() - 1; row >= 0; --row) {
    if (nextIds.count(profiles_[static_cast<std::size_t>(row)].id)) continue;
    beginRemoveRows({}, row, row);
    profiles_.erase(profiles_.begin() + row);
    endRemoveRows();
  }

  // The rows left must appear in `next` in the same order; the list is in
  // creation order, so anything else means a reordering: start afresh.
  std::size_t matched = 0;
  // Example: rows [a, c] with next [a, b, c] match both, so b is inserted later. Rows [a, c] with
  // next [c, a] match only a, because c is sought after a, so the model is reset.
  for (const Profile& p : next) {
    if (matched < profiles_.size() && profiles_[matched].id == p.id) ++matched;
  }
  if (matched != profiles_.size()) {
    beginResetModel();
    profiles_ = std::move(next);
    endResetModel();
    return;
  }

  // The surviving rows are in order within next, so each position either holds the same id already
  // or is where a new profile goes.
  for (std::size_t i = 0; i < next.size(); ++i) {
    const int row = static_cast<int>(i);
    if (i < profiles_.size() && profiles_[i].id == next[i].id) {
      const bool changed = !sameTile(profiles_[i], next[i]);
      profiles_[i] = std::move(next[i]);
      if (changed) emit dataChanged(index(row), index(row));
      continue;
    }
    beginInsertRows({}, row, row);
    profiles_.insert(profiles_.begin() + row, std::move(next[i]));
    endInsertRows();
  }
}

int ProfileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(profiles_.size());
}

QVariant ProfileListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Profile& p = profiles_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ProfileIdRole:
      return QString::fromStdString(p.id);
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(p.name);
    case AvatarIndexRole:
      return QVariant::fromValue<qint64>(p.avatarIndex);
    case HasPinRole:
      return p.hasPin();
    case IsKidsRole:
      return p.isKids;
    default:
      return {};
  }
}

QHash<int, QByteArray> ProfileListModel::roleNames() const {
  return {{ProfileIdRole, "profileId"},
          {NameRole, "name"},
          {AvatarIndexRole, "avatarIndex"},
          {HasPinRole, "hasPin"},
          {IsKidsRole, "isKids"}};
}

}  // namespace kelv
