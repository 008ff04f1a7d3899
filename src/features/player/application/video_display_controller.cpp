/*
 * Keeps the player view's display state, and every change ends in publish. Zoom requests are
 * clamped in setZoom or applyGesture and then go through zoomTo, which turns a zoom of 1.0 or less
 * back into fit. Other modes go through unzoomed. Only setMode writes the settings, and
 * initialState reads them once.
 */
#include "features/player/application/video_display_controller.h"

#include "features/settings/application/settings_controller.h"

namespace kelv {

namespace {

// Starts from the stored default aspect ratio, and an unknown name reads as fit.
VideoDisplayState initialState(state::Ref& ref) {
  VideoDisplayState state;
  state.mode = videoDisplayModeFromName(ref.read(settingsProvider).defaultAspectRatio);
  // A stored zoom is never a starting mode.
  if (state.mode == VideoDisplayMode::zoom) state.mode = VideoDisplayMode::fit;
  return state;
}

VideoDisplayState unzoomed(VideoDisplayState state, VideoDisplayMode mode) {
  state.mode = mode;
  state.zoom = 1.0;
  state.pan = {};
  return state;
}

}  // namespace

VideoDisplayController::VideoDisplayController(state::Ref& ref) : Notifier(ref, initialState(ref)) {}

bool VideoDisplayController::zoomed() const noexcept {
  return state().mode == VideoDisplayMode::zoom && state().zoom > 1.0;
}

// Skips setState when the new state equals the current one.
void VideoDisplayController::publish(VideoDisplayState next) {
  if (next != state()) setState(std::move(next));
}

void VideoDisplayController::setMode(VideoDisplayMode mode) {
  if (mode == VideoDisplayMode::zoom) {
    // Choosing zoom keeps a zoom already in effect or starts at 1.25, and it is not saved to the
    // settings.
    setZoom(zoomed() ? state().zoom : 1.25);
    return;
  }
  publish(unzoomed(state(), mode));
  const std::string name(videoDisplayModeName(mode));
  ref().container().notifier(settingsProvider).update([name](const AppSettings& settings) {
    AppSettings::Changes change;
    change.defaultAspectRatio = name;
    return settings.copyWith(change);
  });
}

void VideoDisplayController::setZoom(double zoom, std::optional<QSizeF> viewport,
                                     std::optional<QSizeF> content) {
  const double z = VideoDisplayState::clampZoom(zoom);
  std::optional<QPointF> pan;
  // With a viewport, the current pan is clamped to the new zoom, and an unknown content size
  // counts as filling the viewport. Without a viewport, the pan stays as it is.
  if (viewport) pan = VideoDisplayState::clampPan(state().pan, content.value_or(QSizeF()), *viewport, z);
  zoomTo(z, pan);
}

void VideoDisplayController::zoomTo(double zoom, std::optional<QPointF> pan) {
  // Written as a negated comparison so that NaN also falls back to fit.
  if (!(zoom > 1.0)) {
    publish(unzoomed(state(), VideoDisplayMode::fit));
    return;
  }
  VideoDisplayState next = state();
  next.mode = VideoDisplayMode::zoom;
  next.zoom = zoom;
  if (pan) next.pan = *pan;
  publish(next);
}

void VideoDisplayController::zoomIn() {
  // Steps by 0.25 from the zoom, or from 1.0 outside zoom mode. From fit, zoomIn gives 1.25, and
  // zoomOut gives 0.75, which is clamped back to 1.0.
  const double base = state().mode == VideoDisplayMode::zoom ? state().zoom : 1.0;
  setZoom(base + 0.25);
}

void VideoDisplayController::zoomOut() {
  const double base = state().mode == VideoDisplayMode::zoom ? state().zoom : 1.0;
  setZoom(base - 0.25);
}

void VideoDisplayController::resetZoom() {
  if (state().mode == VideoDisplayMode::zoom) {
    publish(unzoomed(state(), VideoDisplayMode::fit));
  } else {
    publish(unzoomed(state(), state().mode));
  }
}

void VideoDisplayController::toggleZoom(QSizeF content, QSizeF viewport) {
  if (zoomed()) {
    resetZoom();
  } else {
    setZoom(2.0, viewport, content);
  }
}

void VideoDisplayController::panBy(QPointF delta, QSizeF content, QSizeF viewport) {
  // Panning does nothing unless the view is zoomed in.
  if (!zoomed()) return;
  VideoDisplayState next = state();
  next.pan = VideoDisplayState::clampPan(next.pan + delta, content, viewport, next.zoom);
  publish(next);
}

void VideoDisplayController::applyGesture(QSizeF content, QPointF focalShift, QPointF startPan,
                                          QSizeF viewport, double scale, double startZoom) {
  // The scale applies to the zoom at the gesture's start: 2.0 times 1.5 gives 3.0, and 2.0 times
  // 0.4 gives 0.8, which is clamped to 1.0 and so becomes fit.
  const double z = VideoDisplayState::clampZoom(startZoom * scale);
  zoomTo(z, VideoDisplayState::clampPan(startPan + focalShift, content, viewport, z));
}

void VideoDisplayController::setFullscreen(bool fullscreen) {
  VideoDisplayState next = state();
  next.fullscreen = fullscreen;
  publish(next);
}

void VideoDisplayController::toggleFullscreen() { setFullscreen(!state().fullscreen); }

void VideoDisplayController::resetForNewMedia() {
  // New content keeps fit, fill or original, but a zoom drops back to fit.
  const VideoDisplayMode mode = state().mode == VideoDisplayMode::zoom ? VideoDisplayMode::fit : state().mode;
  publish(unzoomed(state(), mode));
}

const state::NotifierProvider<VideoDisplayController> videoDisplayProvider{
    "videoDisplayProvider", [](state::Ref& ref) { return std::make_unique<VideoDisplayController>(ref); }};

}  // namespace kelv
