#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>
#include <QRectF>

#include <vector>

namespace kelv {

class MediaPlayerService;

// What one tile of the multi-screen grid shows.
struct TileRow {
  int slotIndex = 0;
  bool hasChannel = false;
  QString channelName;
  bool muted = true;
  double volume = 1.0;
  bool loading = false;
  bool failed = false;
  bool selected = false;
  bool moveTarget = false;
  bool maximized = false;
  // False for the other tiles while one slot is maximised.
  bool shown = true;
  QPointer<MediaPlayerService> player;
  // Normalised to the grid area.
  QRectF rect;
  QString accessibleName;

  friend bool operator==(const TileRow&, const TileRow&) = default;
};

// One row per slot of the session, in slot order.
class MultiScreenTilesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the multi-screen view model")

 public:
  enum Role {
    SlotIndexRole = Qt::UserRole + 1,
    HasChannelRole,
    ChannelNameRole,
    MutedRole,
    VolumeRole,
    LoadingRole,
    FailedRole,
    SelectedRole,
    MoveTargetRole,
    MaximizedRole,
    ShownRole,
    PlayerRole,
    RectRole,
    AccessibleNameRole,
  };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // Inserts, removes and updates only the rows that differ.
  void update(std::vector<TileRow> rows);
  [[nodiscard]] const std::vector<TileRow>& rows() const noexcept { return rows_; }

 private:
  std::vector<TileRow> rows_;
};

}  // namespace kelv
