/*
 * Keeps one engine-built video item as a child that fills this item. setPlayer, setFit and
 * componentComplete all go through rebuild, which deletes any previous view and asks the player
 * for a new one with the current fit. geometryChange keeps the view's size matched.
 */
#include "features/player/presentation/widgets/video_surface.h"

#include "features/player/domain/media_player_service.h"

namespace kelv {

VideoSurface::VideoSurface(QQuickItem* parent) : QQuickItem(parent) {}

VideoSurface::~VideoSurface() { delete view_.data(); }

void VideoSurface::setPlayer(MediaPlayerService* player) {
  if (player_ == player) return;
  player_ = player;
  rebuild();
  emit playerChanged();
}

void VideoSurface::setFit(int fit) {
  // A value outside 0 to VideoFit::none is ignored, as is an unchanged value.
  if (fit < 0 || fit > static_cast<int>(VideoFit::none) || fit_ == fit) return;
  fit_ = fit;
  rebuild();
  emit fitChanged();
}

void VideoSurface::componentComplete() {
  QQuickItem::componentComplete();
  rebuild();
}

void VideoSurface::rebuild() {
  // While QML is still setting properties, nothing is built, so one view is made later with the
  // final player and fit.
  if (!isComponentComplete()) return;
  delete view_.data();
  view_ = nullptr;
  if (!player_) return;
  view_ = player_->buildVideoWidget(static_cast<VideoFit>(fit_));
  if (!view_) return;
  view_->setParentItem(this);
  view_->setParent(this);
  view_->setSize(size());
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (view_) view_->setSize(newGeometry.size());
}

}  // namespace kelv
