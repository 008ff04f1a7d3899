// The owner's words for rows aligned by a measure and for a scrolling area:
// their pure rules, and a scrolling area read by real keys.
#include "app/providers.h"
#include "shared/focus/aligned.h"
#include "shared/focus/scrolling.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(AlignedRulesTest, ThePlaceLandsOnTheItemThereElseTheNearest) {
  const std::vector<focus::Span> spans{{0, 100}, {100, 160}, {300, 400}};
  const struct {
    const char* what;
    double place;
    std::optional<int> at;
  } cases[] = {
      {"inside the first", 40, 0},
      {"where one ends and the next begins: the next", 100, 1},
      {"in a gap, nearer the one before", 200, 1},
      {"in a gap, nearer the one after", 280, 2},
      {"before them all", -50, 0},
      {"past them all", 900, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(focus::spanAt(c.place, spans), c.at) << c.what;
  EXPECT_EQ(focus::spanAt(10, {}), std::nullopt) << "a row without items";
  EXPECT_EQ(focus::spanAt(130, {{100, 160}, {100, 160}}), 0) << "of two as near, the first";
}

TEST(ScrollingRulesTest, AStepStopsAtTheEndsAndNoneIsTakenThere) {
  const struct {
    const char* what;
    double position, by;
    std::optional<double> to;
  } cases[] = {
      {"down a step", 0, 100, 100},
      {"down to the end, not past it", 250, 100, 300},
      {"at the end the key goes on", 300, 100, std::nullopt},
      {"up to the top", 40, -100, 0},
      {"at the top the key goes on", 0, -100, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Scrolling::stepped(c.position, c.by, 0, 300), c.to) << c.what;
  EXPECT_EQ(Scrolling::stepped(0, 100, 0, -50), std::nullopt) << "content shorter than the view";
}

// Up and Down (and a page at a time, Page Up and Page Down) from a button of
// the page scroll its text, and go on to the page's links at the ends.
TEST(ScrollingQmlTest, UpAndDownScrollTheAreaFromTheButtonsAndGoOnAtItsEnds) {
  QTemporaryDir dir;
  state::Container container(
      std::vector<state::Override>{appDatabaseProvider.overrideWithValue(AppDatabase::open(dir.path()))});
  auto screen = test::ScreenWindow::active(container, R"(
    import QtQuick
    import QtQuick.Controls
    import Kelv
    FocusScope {
      Button { id: after; objectName: "after"; y: 260 }
      FocusScope {
        objectName: "page"
        width: 300; height: 250
        Scrolling.area: body
        Navigation.up: after
        Button { objectName: "back"; focus: true }
        Flickable {
          id: body
          objectName: "body"
          y: 50; width: 300; height: 150
          clip: true
          contentHeight: 400
          Rectangle { width: 300; height: 400; color: "grey" }
        }
      }
    })",
                                           QSize{400, 400});
  auto* back = screen->find<QQuickItem>(QStringLiteral("back"));
  auto* body = screen->find<QQuickItem>(QStringLiteral("body"));
  back->forceActiveFocus(Qt::TabFocusReason);
  const auto press = [&](Qt::Key key) { QTest::keyClick(&screen->window, key); };
  const auto scrolled = [body] { return body->property("contentY").toReal(); };
  press(Qt::Key_Down);
  EXPECT_DOUBLE_EQ(scrolled(), 50);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  EXPECT_DOUBLE_EQ(scrolled(), 250) << "the area's end";
  EXPECT_TRUE(back->hasActiveFocus()) << "the keyboard stays where it is";
  press(Qt::Key_Up);
  EXPECT_DOUBLE_EQ(scrolled(), 200);
  for (int i = 0; i < 5; ++i) press(Qt::Key_Up);
  EXPECT_DOUBLE_EQ(scrolled(), 0);
  EXPECT_EQ(screen->window.activeFocusItem()->objectName(), QStringLiteral("after"))
      << "Up at the top goes on to the page's link";

  // A page at a time, nine tenths of the area's height, to its end.
  back->forceActiveFocus(Qt::TabFocusReason);
  press(Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(scrolled(), 135);
  press(Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(scrolled(), 250);
  press(Qt::Key_PageUp);
  EXPECT_DOUBLE_EQ(scrolled(), 115);
  EXPECT_TRUE(back->hasActiveFocus());
}

}  // namespace
}  // namespace kelv
