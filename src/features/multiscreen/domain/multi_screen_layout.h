#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace kelv {

// The pure geometry of the multi-screen grid. Rectangles are normalised: each
// edge is a fraction 0…1 of the area's width or height.
class MultiScreenLayout {
 public:
  MultiScreenLayout() = delete;

  // Width ÷ height of at least 1.2 with a positive height.
  [[nodiscard]] static bool isLandscape(QSizeF size) noexcept;
  // Tiles per row, top to bottom; counts outside 1…7 give the rows of 8.
  [[nodiscard]] static std::vector<int> rows(int count, bool landscape);
  // One rectangle per tile, row by row; the count is clamped to 1…8.
  [[nodiscard]] static std::vector<QRectF> slotRects(int count, QSizeF size);
  // The nearest tile from `from` in direction (dx, dy); exactly one of them is ±1.
  [[nodiscard]] static std::optional<int> neighbour(const std::vector<QRectF>& rects, int from, int dx,
                                                    int dy);
};

}  // namespace kelv
