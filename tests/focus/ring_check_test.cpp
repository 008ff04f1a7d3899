// The tests' ring check tells the window's focus ring from a frame an item
// draws itself in the ring's colour.
#include "app/providers.h"
#include "support/focus_ring.h"
#include "support/screen_window.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(RingCheckTest, PassesTheRingAndAnItemsWholeFrameButNoFrameInItsPlace) {
  struct Case {
    const char* name;
    QByteArray item;
    bool byMouse;
    bool passes;
  };
  // A frame in the ring's colour `margins` inside a button's edges (outside
  // for less than 0), or a line along its bottom.
  const auto framed = [](const char* name, const QByteArray& insets, int margins, int width) {
    return Case{name,
                "Button { objectName: 'target'; text: 'Refresh'; " + insets +
                    " Rectangle { anchors.fill: parent; anchors.margins: " + QByteArray::number(margins) +
                    "; color: 'transparent'; border.width: " + QByteArray::number(width) +
                    "; border.color: '#5CC8F5' } }",
                false, false};
  };
  const QByteArray noInsets = "topInset: 0; bottomInset: 0;";
  // Frames in the ring's colour an item draws over itself: a tile's round
  // its edge, and the one a button of the damage message drew inside its own.
  const std::pair<const char*, const char*> frames[] = {
      {"EDGE", R"(Rectangle { anchors.fill: parent; color: "transparent"; border.width: 3;
                              border.color: "#5CC8F5" })"},
      {"INSIDE", R"(Rectangle { anchors.fill: parent; anchors.margins: 2; radius: 4; color: "transparent";
                                border.width: 2; border.color: "#5CC8F5" })"}};
  const Case cases[] = {
      {"a button with the ring", "Button { objectName: 'target'; text: 'Refresh' }", false, true},
      {"a button with a frame of its own beside the ring",
       "Button { objectName: 'target'; text: 'Refresh'; INSIDE }", false, false},
      {"a button in the ring's colour the mouse gave the keyboard, without the ring",
       "Button { objectName: 'target'; text: 'Refresh'; background: Rectangle { color: '#5CC8F5' } }", true,
       false},
      {"a tile that frames itself", "FocusScope { objectName: 'target'; width: 200; height: 120; EDGE }",
       false, true},
      // What it shows over its frame covers the frame's bottom and left side.
      {"a tile whose frame shows on two sides",
       "FocusScope { objectName: 'target'; width: 200; height: 120; EDGE\n"
       "  Rectangle { width: 40; height: parent.height; color: 'black' }\n"
       "  Rectangle { width: parent.width; height: 30; y: 90; color: 'black' } }",
       false, false},
      // Frames a button draws itself where the ring's halo or the inside
      // of its line would hide them from a look at one pixel.
      framed("a button with a 2-px frame at its edge", "", 0, 2),
      framed("a button with a 1-px frame 1 px inside", "", 1, 1),
      framed("a button with a frame 4 px inside", "", 4, 2),
      framed("a button with a frame 8 px outside", "", -8, 2),
      framed("a button without insets with a frame 5 px inside", noInsets, 5, 2),
      framed("a button without insets with a frame 8 px inside", noInsets, 8, 2),
      {"a button with a 2-px underline",
       "Button { objectName: 'target'; text: 'Refresh'; Rectangle { anchors.bottom: parent.bottom; "
       "width: parent.width; height: 2; color: '#5CC8F5' } }",
       false, false},
      {"a button without insets with the ring",
       "Button { objectName: 'target'; text: 'Refresh'; " + noInsets + " }", false, true},
  };
  QTemporaryDir dir;
  state::Container container({appDatabaseProvider.overrideWithValue(AppDatabase::open(dir.path()))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray item = c.item;
    for (const auto& [name, frame] : frames) item.replace(name, frame);
    test::ScreenWindow screen(container,
                              "import QtQuick\nimport QtQuick.Controls\nItem { Item { x: 100; y: 100; "
                              "width: 300; height: 200; " +
                                  item + " } }",
                              {600, 400});
    auto* target = screen.find<QQuickItem>(QStringLiteral("target"));
    ASSERT_NE(target, nullptr);
    if (c.byMouse) {
      ASSERT_TRUE(screen.click(target));
    } else {
      target->forceActiveFocus(Qt::TabFocusReason);
    }
    ASSERT_EQ(screen.window.activeFocusItem(), target);
    EXPECT_EQ(bool(test::focusRingDrawn(screen.window)), c.passes)
        << test::focusRingDrawn(screen.window).message();
  }
}

}  // namespace
}  // namespace kelv
