/*
 * Converts display modes to and from their stored names and computes the zoom and pan limits that
 * the controller applies.
 */
#include "features/player/application/video_display_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelv {

namespace {

// Indexed by the enum's value, so the names must follow its declared order.
constexpr std::array<std::string_view, 4> kModeNames{"fit", "fill", "original", "zoom"};

}  // namespace

std::string_view videoDisplayModeName(VideoDisplayMode mode) noexcept {
  return kModeNames[static_cast<std::size_t>(mode)];
}

VideoDisplayMode videoDisplayModeFromName(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kModeNames.size(); ++i) {
    if (kModeNames[i] == name) return static_cast<VideoDisplayMode>(i);
  }
  return VideoDisplayMode::fit;
}

double VideoDisplayState::clampZoom(double zoom) noexcept {
  // Checked first because std::clamp would pass NaN through unchanged.
  if (std::isnan(zoom)) return kMinZoom;
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

QSizeF VideoDisplayState::fittedSize(QSizeF content, QSizeF viewport) noexcept {
  if (content.width() <= 0 || content.height() <= 0 || viewport.isEmpty()) return viewport;
  const double scale = std::min(viewport.width() / content.width(), viewport.height() / content.height());
  return content * scale;
}

QPointF VideoDisplayState::clampPan(QPointF pan, QSizeF content, QSizeF viewport, double zoom) noexcept {
  if (!(zoom > 1.0)) return {};
  const QSizeF fitted = fittedSize(content, viewport);
  // The limit is half the overflow each way. A 1920x1080 picture in a 1000x1000 view fits as
  // 1000x562.5, so zoom 2 allows 500 and 62.5, while at 1.5 the height still fits and y is pinned
  // to 0.
  const double mx = std::max(0.0, (fitted.width() * zoom - viewport.width()) / 2);
  const double my = std::max(0.0, (fitted.height() * zoom - viewport.height()) / 2);
  return {std::clamp(pan.x(), -mx, mx), std::clamp(pan.y(), -my, my)};
}

}  // namespace kelv
