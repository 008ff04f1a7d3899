/*
 * Exposes one TileRow per slot to QML. The view model rebuilds the whole row list and hands it to
 * update. update diffs the new list against the current rows so views keep their delegates: it
 * removes rows past the new count, emits dataChanged for changed rows and appends extra rows.
 */
#include "features/multiscreen/presentation/multi_screen_tiles_model.h"

#include "features/player/domain/media_player_service.h"

namespace kelv {

int MultiScreenTilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MultiScreenTilesModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TileRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case SlotIndexRole:
      return row.slotIndex;
    case HasChannelRole:
      return row.hasChannel;
    case ChannelNameRole:
    case Qt::DisplayRole:
      return row.channelName;
    case MutedRole:
      return row.muted;
    case VolumeRole:
      return row.volume;
    case LoadingRole:
      return row.loading;
    case FailedRole:
      return row.failed;
    case SelectedRole:
      return row.selected;
    case MoveTargetRole:
      return row.moveTarget;
    case MaximizedRole:
      return row.maximized;
    case ShownRole:
      return row.shown;
    case PlayerRole:
      // The player is handed to QML as a plain object pointer; if the player is destroyed, the
      // QPointer yields null.
      return QVariant::fromValue(row.player.data());
    case RectRole:
      return row.rect;
    case AccessibleNameRole:
      return row.accessibleName;
    default:
      return {};
  }
}

QHash<int, QByteArray> MultiScreenTilesModel::roleNames() const {
  return {{SlotIndexRole, "slotIndex"},
          {HasChannelRole, "hasChannel"},
          {ChannelNameRole, "channelName"},
          {MutedRole, "muted"},
          {VolumeRole, "volume"},
          {LoadingRole, "loading"},
          {FailedRole, "failed"},
          {SelectedRole, "selected"},
          {MoveTargetRole, "moveTarget"},
          {MaximizedRole, "maximized"},
          {ShownRole, "shown"},
          {PlayerRole, "player"},
          {RectRole, "rect"},
          {AccessibleNameRole, "accessibleName"}};
}

void MultiScreenTilesModel::update(std::vector<TileRow> rows) {
  const int oldCount = static_cast<int>(rows_.size());
  const int newCount = static_cast<int>(rows.size());
  // Rows are removed first, so the loop below visits only the rows both lists share. Example:
  // going from 6 rows to 4 removes rows 4 and 5, then compares rows 0 to 3.
  if (newCount < oldCount) {
    beginRemoveRows({}, newCount, oldCount - 1);
    rows_.resize(static_cast<std::size_t>(newCount));
    endRemoveRows();
  }
  for (int i = 0; i < std::min(oldCount, newCount); ++i) {
    auto& current = rows_[static_cast<std::size_t>(i)];
    // Equal rows emit nothing, so their delegates are not rebound.
    if (current == rows[static_cast<std::size_t>(i)]) continue;
    current = rows[static_cast<std::size_t>(i)];
    emit dataChanged(index(i), index(i));
  }
  if (newCount > oldCount) {
    beginInsertRows({}, oldCount, newCount - 1);
    // Example: going from 4 rows to 6 compares rows 0 to 3, then inserts rows 4 and 5 from the new
    // list.
    rows_.insert(rows_.end(), rows.begin() + oldCount, rows.end());
    endInsertRows();
  }
}

}  // namespace kelv
