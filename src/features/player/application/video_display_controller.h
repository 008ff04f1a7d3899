#pragma once

#include "core/state/providers.h"
#include "features/player/application/video_display_state.h"

#include <optional>

namespace kelv {

// Holds the display mode, zoom, pan and full-screen wish of the player view.
// A chosen fit, fill or original becomes the default in the settings; zoom
// and gestures are never saved.
class VideoDisplayController : public state::Notifier<VideoDisplayState> {
 public:
  explicit VideoDisplayController(state::Ref& ref);

  void setMode(VideoDisplayMode mode);
  void setZoom(double zoom, std::optional<QSizeF> viewport = std::nullopt,
               std::optional<QSizeF> content = std::nullopt);
  void zoomIn();
  void zoomOut();
  void resetZoom();
  void toggleZoom(QSizeF content, QSizeF viewport);
  void panBy(QPointF delta, QSizeF content, QSizeF viewport);
  // A pinch or drag measured from its start.
  void applyGesture(QSizeF content, QPointF focalShift, QPointF startPan, QSizeF viewport, double scale,
                    double startZoom);
  void setFullscreen(bool fullscreen);
  void toggleFullscreen();
  // Called by the session when other content starts.
  void resetForNewMedia();

 private:
  [[nodiscard]] bool zoomed() const noexcept;
  // Zoom mode at `zoom` (with `pan` when given), or fit when it is 1.0.
  void zoomTo(double zoom, std::optional<QPointF> pan);
  void publish(VideoDisplayState next);
};

extern const state::NotifierProvider<VideoDisplayController> videoDisplayProvider;

}  // namespace kelv
