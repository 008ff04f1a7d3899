#pragma once

#include <QPointF>
#include <QSizeF>

#include <string>
#include <string_view>

namespace kelv {

// How the video is laid into the player's view, in declared order.
enum class VideoDisplayMode { fit, fill, original, zoom };

[[nodiscard]] std::string_view videoDisplayModeName(VideoDisplayMode mode) noexcept;
// The mode with exactly this name; fit for any other text.
[[nodiscard]] VideoDisplayMode videoDisplayModeFromName(std::string_view name) noexcept;

// Immutable. Invariant: mode is zoom exactly when zoom is above 1.0;
// otherwise zoom is 1.0 and pan is (0, 0).
struct VideoDisplayState {
  static constexpr double kMinZoom = 1.0;
  static constexpr double kMaxZoom = 4.0;

  VideoDisplayMode mode = VideoDisplayMode::fit;
  double zoom = 1.0;
  QPointF pan;
  bool fullscreen = false;

  friend bool operator==(const VideoDisplayState&, const VideoDisplayState&) = default;

  // NaN gives 1.0; otherwise limited to 1.0..4.0.
  [[nodiscard]] static double clampZoom(double zoom) noexcept;
  // The content contain-fitted into the viewport; the viewport itself when
  // either size is empty.
  [[nodiscard]] static QSizeF fittedSize(QSizeF content, QSizeF viewport) noexcept;
  // Limits a pan so the zoomed picture still covers the view on each axis
  // where it is larger than the view, and pins it where it is smaller.
  [[nodiscard]] static QPointF clampPan(QPointF pan, QSizeF content, QSizeF viewport, double zoom) noexcept;
};

}  // namespace kelv
