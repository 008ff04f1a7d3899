/*
 * Arrow-key arithmetic for moving the keyboard along lists and row-major grids: `stepOf` turns a
 * key into a Step. `nextRow` and `settledRow` walk rows, skipping those the caller's `takesRoom`
 * rejects. `gridCell`, `gridColumns` and `gridEntry` place cells by index. Nothing is stored;
 * nullopt means the move leaves the list or grid.
 */
#include "shared/focus/focus_rules.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace kelv::focus {

Step stepOf(int key, bool mirrored) noexcept {
  switch (key) {
    case Qt::Key_Up:
      return Step::up;
    case Qt::Key_Down:
      return Step::down;
    case Qt::Key_Left:
      return mirrored ? Step::forward : Step::back;
    case Qt::Key_Right:
      return mirrored ? Step::back : Step::forward;
    default:
      return Step::none;
  }
}

std::optional<int> nextRow(int current, int delta, int count, const std::function<bool(int)>& takesRoom) {
  int next = current + delta;
  while (next >= 0 && next < count && !takesRoom(next)) next += delta;
  // Walking off an end gives nullopt, e.g. current 0 with delta -1 reaches -1.
  if (next < 0 || next >= count) return std::nullopt;
  return next;
}

std::optional<int> settledRow(int current, int count, const std::function<bool(int)>& takesRoom) {
  if (current < 0 || current >= count || takesRoom(current)) return std::nullopt;
  // Below is tried before above, so a hidden row hands the keyboard downward first.
  if (auto below = nextRow(current, 1, count, takesRoom)) return below;
  return nextRow(current, -1, count, takesRoom);
}

std::optional<int> gridCell(int current, Step step, int count, int columns) noexcept {
  if (count <= 0 || columns <= 0 || step == Step::none) return std::nullopt;
  // An index outside the grid, such as -1 when entering without a current cell, lands on cell 0.
  if (current < 0 || current >= count) return 0;
  const int column = current % columns;
  switch (step) {
    case Step::up:
      if (current < columns) return std::nullopt;
      return current - columns;
    case Step::down:
      if (current + columns < count) return current + columns;
      // A shorter last row below: its last cell.
      if (current / columns < (count - 1) / columns) return count - 1;
      return std::nullopt;
    case Step::back:
      if (column == 0) return std::nullopt;
      return current - 1;
    case Step::forward:
      if (column == columns - 1 || current + 1 >= count) return std::nullopt;
      return current + 1;
    case Step::none:
      break;
  }
  return std::nullopt;
}

int gridColumns(double width, double cellWidth) noexcept {
  if (cellWidth <= 0 || width <= 0) return 1;
  // Width 250 and cellWidth 100 give floor(2.5) = 2 columns.
  return std::max(1, static_cast<int>(std::floor(width / cellWidth)));
}

std::optional<int> gridEntry(int column, Step step, int count, int columns) noexcept {
  if (column < 0 || count <= 0 || columns <= 0) return std::nullopt;
  const int at = std::min(column, columns - 1);
  switch (step) {
    case Step::down:
      return std::min(at, count - 1);
    case Step::up:
      // Start of the last row plus the column, clamped: count 7, columns 3, column 2 gives 6+2=8,
      // then 6.
      return std::min((count - 1) / columns * columns + at, count - 1);
    default:
      return std::nullopt;
  }
}

}  // namespace kelv::focus
