#pragma once

#include "core/async/broadcast.h"
#include "features/player/domain/player_state.h"
#include "features/player/domain/video_fit.h"

#include <QPointer>
#include <QQuickItem>

namespace kelv {

class MpvPlayerService;
class MpvRenderItem;
class SubtitleOverlay;

// The video view of one libmpv engine: the fixed render surface scaled into
// the box by its fit, centred on black, shown once the video size is known,
// with the subtitle text drawn on top. As soon as it is in a window it makes
// its engine's render context, before any picture is shown, so an open that
// waits for it can start.
class MpvVideoView : public QQuickItem {
  Q_OBJECT

 public:
  MpvVideoView(MpvPlayerService* player, VideoFit fit, QQuickItem* parent = nullptr);
  ~MpvVideoView() override;

  void setFit(VideoFit fit);
  [[nodiscard]] VideoFit fit() const noexcept { return fit_; }
  [[nodiscard]] MpvRenderItem* renderItem() const noexcept { return renderItem_; }
  [[nodiscard]] SubtitleOverlay* subtitles() const noexcept { return subtitles_; }

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

 private:
  void onState(const PlayerState& state);
  void relayout();
  void watchWindow(QQuickWindow* window);

  QPointer<MpvPlayerService> player_;
  VideoFit fit_;
  MpvRenderItem* renderItem_ = nullptr;
  SubtitleOverlay* subtitles_ = nullptr;
  QSize videoSize_;
  Broadcast<PlayerState>::Subscription states_;
  QMetaObject::Connection beforeRendering_;
};

}  // namespace kelv
