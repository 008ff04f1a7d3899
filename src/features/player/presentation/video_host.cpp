/*
 * Maps the QML fit enum onto the engine's VideoFit and keeps one engine-built video view as a
 * child sized to this item. Changing the player or the fit discards the old view and builds a new
 * one.
 */
#include "features/player/presentation/video_host.h"

namespace kelv {

namespace {

VideoFit toVideoFit(VideoHost::Fit fit) {
  switch (fit) {
    case VideoHost::Fit::Contain:
      return VideoFit::contain;
    case VideoHost::Fit::Cover:
      return VideoFit::cover;
    case VideoHost::Fit::None:
      return VideoFit::none;
  }
  return VideoFit::contain;
}

}  // namespace

VideoHost::VideoHost(QQuickItem* parent) : QQuickItem(parent) {}

VideoHost::~VideoHost() = default;

void VideoHost::setPlayer(MediaPlayerService* player) {
  if (player == player_) return;
  player_ = player;
  rebuild();
  emit playerChanged();
}

void VideoHost::setFit(Fit fit) {
  if (fit == fit_) return;
  fit_ = fit;
  rebuild();
  emit fitChanged();
}

void VideoHost::rebuild() {
  // The old view is dropped first, so a null or destroyed player leaves no view at all.
  view_.reset();
  if (!player_) return;
  view_.reset(player_->buildVideoWidget(toVideoFit(fit_)));
  view_->setParentItem(this);
  view_->setSize(size());
}

void VideoHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Keeps the view filling this item as it resizes.
  if (view_) view_->setSize(newGeometry.size());
}

}  // namespace kelv
