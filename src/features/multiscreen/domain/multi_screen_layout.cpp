/*
 * Computes the multi-screen grid in normalised coordinates. rows picks the tiles per row from the
 * tile count and orientation, and slotRects turns that into equal-width tiles in equal-height
 * rows. neighbour picks the nearest of those rectangles in a given direction.
 */
#include "features/multiscreen/domain/multi_screen_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelv {

bool MultiScreenLayout::isLandscape(QSizeF size) noexcept {
  // A zero or negative height is never landscape, which also avoids dividing by zero; 1920×1080
  // gives 1.78, so it is landscape.
  return size.height() > 0 && size.width() / size.height() >= 1.2;
}

std::vector<int> MultiScreenLayout::rows(int count, bool landscape) {
  // Landscape grids grow wide, with up to 4 tiles per row; portrait grids grow tall, with up to 2
  // per row.
  if (landscape) {
    switch (count) {
      case 1:
        return {1};
      case 2:
        return {2};
      case 3:
        return {2, 1};
      case 4:
        return {2, 2};
      case 5:
        return {3, 2};
      case 6:
        return {3, 3};
      case 7:
        return {4, 3};
      default:
        return {4, 4};
    }
  }
  switch (count) {
    case 1:
      return {1};
    case 2:
      return {1, 1};
    case 3:
      return {1, 1, 1};
    case 4:
      return {2, 2};
    case 5:
      return {2, 2, 1};
    case 6:
      return {2, 2, 2};
    case 7:
      return {2, 2, 2, 1};
    default:
      return {2, 2, 2, 2};
  }
}

std::vector<QRectF> MultiScreenLayout::slotRects(int count, QSizeF size) {
  // Only the orientation of size matters here. For example, 5 tiles in landscape give rows {3,2}:
  // each row is 0.5 high, the top tiles are 1/3 wide and the bottom ones 1/2.
  const std::vector<int> layout = rows(std::clamp(count, 1, 8), isLandscape(size));
  const double rowHeight = 1.0 / static_cast<double>(layout.size());
  std::vector<QRectF> rects;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const double width = 1.0 / layout[i];
    for (int j = 0; j < layout[i]; ++j) {
      rects.emplace_back(QPointF(j * width, static_cast<double>(i) * rowHeight),
                         QPointF(j * width + width, static_cast<double>(i) * rowHeight + rowHeight));
    }
  }
  return rects;
}

std::optional<int> MultiScreenLayout::neighbour(const std::vector<QRectF>& rects, int from, int dx, int dy) {
  if (from < 0 || from >= static_cast<int>(rects.size())) return std::nullopt;
  const QPointF start = rects[static_cast<std::size_t>(from)].center();
  std::optional<int> candidate;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    if (i == from) continue;
    const QPointF centre = rects[static_cast<std::size_t>(i)].center();
    const double ddx = centre.x() - start.x();
    const double ddy = centre.y() - start.y();
    // This is the progress along the requested axis; tiles level with or behind the start (forward
    // ≤ 1e-6) are skipped.
    const double forward = dx != 0 ? ddx * dx : ddy * dy;
    if (forward <= 1e-6) continue;
    const double sideways = dx != 0 ? std::abs(ddy) : std::abs(ddx);
    // Sideways drift costs double. In a 2×2 grid, moving right from tile 0 scores tile 1 at 0.5
    // and tile 3 at 1.5, so tile 1 wins; on a tie the lower index is kept.
    const double score = forward + 2 * sideways;
    if (score < best) {
      best = score;
      candidate = i;
    }
  }
  return candidate;
}

}  // namespace kelv
