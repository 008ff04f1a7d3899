// The multi-screen grid geometry: rows, rectangles and arrow-key neighbours.
#include "features/multiscreen/domain/multi_screen_layout.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// kWide has a ratio of about 1.78 and counts as landscape; kTall has a ratio of 1.0, which is
// under the 1.2 threshold, so it selects the portrait rows.
const QSizeF kWide{1920, 1080};
const QSizeF kTall{1000, 1000};

// The cases pin the boundary. A width/height ratio of exactly 1.2 is landscape and 1.199 is not. A
// zero or negative height is never landscape, whatever the width.
TEST(MultiScreenLayout, LandscapeNeedsRatioOfOnePointTwo) {
  struct Case {
    QSizeF size;
    bool landscape;
  } cases[] = {{{1920, 1080}, true},
               {{1200, 1000}, true},
               {{1199, 1000}, false},
               {{500, 0}, false},
               {{500, -3}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(MultiScreenLayout::isLandscape(c.size), c.landscape) << c.size.width();
}

// Each vector gives the tiles per row, top to bottom. A count of 0 falls back to the eight-screen
// rows.
TEST(MultiScreenLayout, RowsFollowTheTable) {
  struct Case {
    int count;
    std::vector<int> landscape, portrait;
  } cases[] = {{1, {1}, {1}},
               {2, {2}, {1, 1}},
               {3, {2, 1}, {1, 1, 1}},
               {4, {2, 2}, {2, 2}},
               {5, {3, 2}, {2, 2, 1}},
               {6, {3, 3}, {2, 2, 2}},
               {7, {4, 3}, {2, 2, 2, 1}},
               {8, {4, 4}, {2, 2, 2, 2}},
               {0, {4, 4}, {2, 2, 2, 2}}};
  for (const auto& c : cases) {
    EXPECT_EQ(MultiScreenLayout::rows(c.count, true), c.landscape) << c.count;
    EXPECT_EQ(MultiScreenLayout::rows(c.count, false), c.portrait) << c.count;
  }
}

// Rectangles are fractions of the grid. Each row is 1/rows high, and each tile takes an equal
// share of its row's width. For example, 3 landscape screens give rows {2,1}: two 0.5x0.5 tiles on
// top, then one full-width tile at y 0.5.
TEST(MultiScreenLayout, RectanglesSplitEachRowEvenly) {
  EXPECT_EQ(MultiScreenLayout::slotRects(3, kWide),
            (std::vector<QRectF>{QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 1, 0.5)}));
  // Zero slots give one full-grid rectangle. A count above eight gives the same rectangles as
  // eight.
  EXPECT_EQ(MultiScreenLayout::slotRects(0, kWide), (std::vector<QRectF>{QRectF(0, 0, 1, 1)}));
  EXPECT_EQ(MultiScreenLayout::slotRects(9, kWide), MultiScreenLayout::slotRects(8, kWide));
  // kTall is portrait, so 5 screens give rows {2,2,1}, each 1/3 high. Tile 3 is the second tile of
  // row two, at (0.5, 1/3). Tile 4 is alone in row three and spans the full width.
  const auto portrait5 = MultiScreenLayout::slotRects(5, kTall);
  ASSERT_EQ(portrait5.size(), 5u);
  EXPECT_EQ(portrait5[3], QRectF(0.5, 1.0 / 3, 0.5, 1.0 / 3));
  EXPECT_EQ(portrait5[4], QRectF(0, 2.0 / 3, 1, 1.0 / 3));
}

// dx and dy are unit steps. A tile straight ahead wins, and ties go to the lower index. For
// example, five landscape tiles give rows {3,2}. Going down from tile 1 (x 1/3..2/3) finds tile 3
// and tile 4, each overlapping by 1/6. The tie goes to 3. An index out of range, or no tile in
// that direction, gives nullopt.
TEST(MultiScreenLayout, NeighbourPrefersStraightAheadThenLowerIndex) {
  const auto three = MultiScreenLayout::slotRects(3, kWide);
  const auto four = MultiScreenLayout::slotRects(4, kWide);
  const auto five = MultiScreenLayout::slotRects(5, kWide);
  struct Case {
    const std::vector<QRectF>* rects;
    int from, dx, dy;
    std::optional<int> expected;
  } cases[] = {
      {&three, 2, 0, -1, 0},
      {&four, 1, 1, 0, std::nullopt},
      {&four, 0, 0, 1, 2},
      {&four, 3, -1, 0, 2},
      {&five, 1, 0, 1, 3},
      {&four, 4, 1, 0, std::nullopt},
      {&four, -1, 1, 0, std::nullopt},
      {&four, 0, 0, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MultiScreenLayout::neighbour(*c.rects, c.from, c.dx, c.dy), c.expected)
        << c.rects->size() << " tiles from " << c.from << " by " << c.dx << "," << c.dy;
  }
}

}  // namespace
}  // namespace kelv
