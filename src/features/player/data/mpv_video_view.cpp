#include "features/player/data/mpv_video_view.h"

#include "core/async/detach.h"
#include "features/player/data/mpv_player_service.h"
#include "features/player/data/mpv_render_item.h"
#include "features/player/data/subtitle_overlay.h"
#include "features/player/player_log.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRectangleNode>

#include <utility>

namespace kelv {

MpvVideoView::MpvVideoView(MpvPlayerService* player, VideoFit fit, QQuickItem* parent)
    : QQuickItem(parent), player_(player), fit_(fit) {
  setFlag(ItemHasContents);
  setClip(true);
  subtitles_ = new SubtitleOverlay(this);
  subtitles_->setZ(1);
  if (player) subtitles_->setText(player->subtitleText());
  if (player && player->core()) {
    renderItem_ = new MpvRenderItem(player->core(), this);
    renderItem_->setVisible(false);
    states_ = player->states().listen([this](const PlayerState& state) { onState(state); });
    onState(player->currentState());
    connect(player, &MpvPlayerService::subtitleTextChanged, this,
            [this] { subtitles_->setText(player_ ? player_->subtitleText() : QString()); });
  }
  // Leaving the foreground pauses playback; coming back does not resume it.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationSuspended && player_ &&
        player_->currentState().status == PlaybackStatus::playing) {
      detach(player_->pause(), lcPlayer());
    }
  });
}

MpvVideoView::~MpvVideoView() = default;

void MpvVideoView::setFit(VideoFit fit) {
  if (fit == fit_) return;
  fit_ = fit;
  relayout();
}

void MpvVideoView::onState(const PlayerState& state) {
  const QSize size(state.videoWidth, state.videoHeight);
  // A new stream resets the size; the old picture stays laid out as it was
  // until the new one comes.
  if (size == videoSize_ || (size.isEmpty() && player_->core() && player_->core()->pictureHeld())) return;
  videoSize_ = size;
  relayout();
}

void MpvVideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  relayout();
  update();
}

void MpvVideoView::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) watchWindow(data.window);
}

void MpvVideoView::watchWindow(QQuickWindow* window) {
  QObject::disconnect(std::exchange(beforeRendering_, {}));
  if (!window || !player_ || !player_->core()) return;
  // The picture item is hidden until the video size is known and so never
  // renders before; the context is made here, on the render thread of the
  // next frame, with its OpenGL context current.
  beforeRendering_ = connect(
      window, &QQuickWindow::beforeRendering, this,
      [core = player_->core(), window] {
        if (!core->hasRenderContext()) core->ensureRenderContext(window);
      },
      Qt::DirectConnection);
  window->update();
}

void MpvVideoView::relayout() {
  subtitles_->setSize(size());
  if (!renderItem_) return;
  const bool known = videoSize_.width() > 0 && videoSize_.height() > 0;
  renderItem_->setVisible(known);
  const QRectF rect = fittedVideoRect(fit_, QSizeF(videoSize_), size());
  renderItem_->setPosition(rect.topLeft());
  renderItem_->setSize(rect.size());
}

QSGNode* MpvVideoView::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
  auto* rect = static_cast<QSGRectangleNode*>(node);
  if (!rect) {
    rect = window()->createRectangleNode();
    rect->setColor(Qt::black);
  }
  rect->setRect(boundingRect());
  return rect;
}

}  // namespace kelv
