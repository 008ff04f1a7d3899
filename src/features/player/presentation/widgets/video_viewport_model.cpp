/*
 * Turns the display state, the video's size and the viewport's size into the fit, scale and offset
 * that the QML surface reads, and emits changed whenever one of those three inputs differs.
 * Pointer events arrive as tap, doubleTap and the three gesture calls. Zoom and pan changes are
 * sent to the display notifier in the container rather than applied here, and other actions go to
 * the page's handlers. A gesture must begin with gestureStarted, which records the zoom, pan and
 * focal point that later updates are measured against.
 */
#include "features/player/presentation/widgets/video_viewport_model.h"

#include "features/player/application/video_display_controller.h"

#include <cmath>

namespace kelv {

VideoViewportModel::VideoViewportModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(container) {}

void VideoViewportModel::setDisplay(const VideoDisplayState& display) {
  if (display == display_) return;
  display_ = display;
  emit changed();
}

void VideoViewportModel::setVideoSize(QSizeF size) {
  if (size == video_) return;
  video_ = size;
  emit changed();
}

void VideoViewportModel::setViewportSize(QSizeF size) {
  if (size == viewport_) return;
  viewport_ = size;
  emit changed();
}

// Fit and zoom both lay the picture in with Contain; zoom then enlarges it through scale().
VideoHost::Fit VideoViewportModel::fit() const {
  switch (display_.mode) {
    case VideoDisplayMode::fill:
      return VideoHost::Fit::Cover;
    case VideoDisplayMode::original:
      return VideoHost::Fit::None;
    case VideoDisplayMode::fit:
    case VideoDisplayMode::zoom:
      break;
  }
  return VideoHost::Fit::Contain;
}

double VideoViewportModel::scale() const {
  return display_.mode == VideoDisplayMode::zoom ? display_.zoom : 1.0;
}

QPointF VideoViewportModel::offset() const {
  if (display_.mode != VideoDisplayMode::zoom) return {};
  // The pan is clamped against the current content and viewport, so a resize can never leave the
  // picture pushed past its edges.
  return VideoDisplayState::clampPan(display_.pan, contentSize(), viewport_, display_.zoom);
}

QSizeF VideoViewportModel::contentSize() const {
  if (video_.width() > 0 && video_.height() > 0) return video_;
  // For example, a 1280-wide viewport gives 1280×720.
  return {viewport_.width(), viewport_.width() * 9.0 / 16.0};
}

bool VideoViewportModel::zoomed() const noexcept {
  return display_.mode == VideoDisplayMode::zoom && display_.zoom > 1.0;
}

void VideoViewportModel::tap() {
  if (handlers_.tap) handlers_.tap();
}

void VideoViewportModel::doubleTap(double x) {
  const double width = viewport_.width();
  if (handlers_.sideDoubleTap && width > 0) {
    // With a 900-wide viewport, x below 300 calls sideDoubleTap(-1) and x above 600 calls
    // sideDoubleTap(+1). The middle third, a zero width or a missing handler toggles the zoom
    // instead.
    if (x < width / 3) return (*handlers_.sideDoubleTap)(-1);
    if (x > 2 * width / 3) return (*handlers_.sideDoubleTap)(+1);
  }
  container_.notifier(videoDisplayProvider).toggleZoom(contentSize(), viewport_);
  if (handlers_.interaction) handlers_.interaction();
}

void VideoViewportModel::gestureStarted(QPointF focal) {
  startZoom_ = display_.mode == VideoDisplayMode::zoom ? display_.zoom : 1.0;
  startPan_ = display_.pan;
  startFocal_ = focal;
  lastFocal_ = focal;
}

void VideoViewportModel::gestureUpdated(int pointerCount, double scale, QPointF focal) {
  const QPointF delta = focal - lastFocal_;
  lastFocal_ = focal;
  auto& display = container_.notifier(videoDisplayProvider);
  // A scale of exactly 1.0 with one pointer is taken as a drag, not a pinch.
  if (pointerCount < 2 && scale == 1.0) {
    // A one-pointer drag pans a zoomed picture and nothing else.
    if (zoomed()) display.panBy(delta, contentSize(), viewport_);
    return;
  }
  // The zoom and pan are recomputed from the gesture's start values and its total focal movement,
  // so they are not accumulated update by update.
  display.applyGesture(contentSize(), focal - startFocal_, startPan_, viewport_, scale, startZoom_);
  if (handlers_.interaction) handlers_.interaction();
}

void VideoViewportModel::gestureEnded(int pointersDown, double verticalVelocity) {
  // A zoomed picture keeps its drags to itself. A fling needs every pointer lifted and a speed
  // beyond kFlingVelocity in either direction, so -450 passes and 200 does not.
  if (zoomed()) return;
  if (pointersDown == 0 && std::abs(verticalVelocity) > kFlingVelocity && handlers_.verticalFling) {
    (*handlers_.verticalFling)(verticalVelocity);
  }
}

}  // namespace kelv
