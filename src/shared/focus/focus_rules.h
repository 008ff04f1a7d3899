#pragma once

#include <functional>
#include <optional>

namespace kelv::focus {

// Where an arrow key goes. Left and Right move back and forward along the
// reading direction, so they swap in a mirrored (right-to-left) layout; Up
// and Down never do.
enum class Step { none, up, down, back, forward };

[[nodiscard]] Step stepOf(int key, bool mirrored) noexcept;

// The row `delta` (+1 or -1) rows away from `current`, passing over rows
// that take no room (an ad slot without an ad); nullopt past either end, so
// the key goes on to what is around the list.
[[nodiscard]] std::optional<int> nextRow(int current, int delta, int count,
                                         const std::function<bool(int)>& takesRoom);

// Where a current row that takes no room gives way to: the nearest one that
// does below it, else above it; nullopt when the current row may stay.
[[nodiscard]] std::optional<int> settledRow(int current, int count,
                                            const std::function<bool(int)>& takesRoom);

// The cell `step` moves to in a grid of `count` cells laid out row by row,
// `columns` to a row, in the reading order: Up and Down by a row, Down into a
// shorter last row landing on its last cell; back and forward by a cell,
// stopping at the row's ends. nullopt where the grid ends that way, so the key
// goes on to what is around it; coming in without a current cell takes the first.
[[nodiscard]] std::optional<int> gridCell(int current, Step step, int count, int columns) noexcept;

// How many cells of `cellWidth` a row of a grid `width` wide holds: at least
// one, also before the grid is laid out.
[[nodiscard]] int gridColumns(double width, double cellWidth) noexcept;

// The cell the keyboard lands on coming into a grid of `count` cells by
// `step` at `column`, the column it left another grid at: Down enters the
// first row, Up the last, each at that column or on the row's last cell.
// nullopt without a column to keep (-1), for an empty grid or a sideways step.
[[nodiscard]] std::optional<int> gridEntry(int column, Step step, int count, int columns) noexcept;

}  // namespace kelv::focus
