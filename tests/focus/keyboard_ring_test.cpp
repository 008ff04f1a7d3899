// One focus ring, for the keyboard only: tiles and controls alike show it
// when the keyboard gave them the focus and not when the pointer did, and no
// control draws a focus mark of its own beside it. One kind of link: the
// rows a page declares take a line of buttons or a list as one step.
#include "app/providers.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"
#include "support/qml_sources.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

class KeyboardRingTest : public ::testing::Test {
 protected:
  std::unique_ptr<test::ScreenWindow> show(const QByteArray& body, QSize size = {800, 600}) {
    return test::ScreenWindow::active(
        *container_, "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Kelv\n" + body,
        size);
  }
  static QString focused(const test::ScreenWindow& screen) {
    const QQuickItem* item = screen.window.activeFocusItem();
    return item ? item->objectName() : QString();
  }

  QTemporaryDir dir_;
  std::unique_ptr<state::Container> container_ = std::make_unique<state::Container>(
      std::vector<state::Override>{appDatabaseProvider.overrideWithValue(AppDatabase::open(dir_.path()))});
};

// The shown focus ring in or on `item`, made by Focusable or the window's keyboard ring.
QQuickItem* shownRing(QQuickItem* item) {
  const QList<QQuickItem*> rings = item->findChildren<QQuickItem*>(QStringLiteral("focusRing"));
  for (QQuickItem* ring : rings) {
    if (ring->isVisible()) return ring;
  }
  return nullptr;
}

TEST_F(KeyboardRingTest, AClickGivesNoRingAndTheKeyboardAfterItDoes) {
  struct Case {
    const char* name;
    const char* item;
  };
  const Case cases[] = {
      {"a tile",
       "Focusable { objectName: 'first'; width: 120; height: 80 }\n"
       "Focusable { objectName: 'second'; width: 120; height: 80 }"},
      {"a button",
       "Button { objectName: 'first'; text: 'One' }\nButton { objectName: 'second'; text: 'Two' }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = show("Item { Row { x: 100; y: 100; spacing: 40; Navigation.across: true\n" +
                       QByteArray(c.item) + " } }");
    auto* first = screen->find<QQuickItem>(QStringLiteral("first"));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(screen->click(first));
    ASSERT_EQ(focused(*screen), QStringLiteral("first"));
    // The ring of a control is made from the event loop.
    test::drainEvents();
    EXPECT_EQ(shownRing(first), nullptr) << "the click left a ring";

    QTest::keyClick(&screen->window, Qt::Key_Right);
    EXPECT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("second")));
    QTest::keyClick(&screen->window, Qt::Key_Left);
    EXPECT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("first")));
  }
}

// A control inside a tile (a row's heart) that has the keyboard is ringed
// alone.
TEST_F(KeyboardRingTest, AControlInsideATileCarriesTheOnlyRing) {
  auto screen = show(R"(
    Item {
      Focusable {
        objectName: "tile"
        x: 100; y: 100; width: 400; height: 80
        Button { objectName: "heart"; anchors.right: parent.right; text: "Heart" }
      }
    })");
  auto* tile = screen->find<QQuickItem>(QStringLiteral("tile"));
  auto* heart = screen->find<QQuickItem>(QStringLiteral("heart"));
  ASSERT_TRUE(tile && heart);
  heart->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("heart")));
  int rings = 0;
  for (QQuickItem* ring : tile->findChildren<QQuickItem*>(QStringLiteral("focusRing")))
    rings += ring->isVisible();
  EXPECT_EQ(rings, 1) << "the tile rings itself around the ringed heart";
}

// With its ring taken away, a control that has the keyboard looks as it does
// without it: the ring alone shows where the keyboard is.
TEST_F(KeyboardRingTest, ControlsDrawNoFocusMarkOfTheirOwn) {
  const char* const controls[] = {
      "FavoriteButton { objectName: 'target'; favorite: false }",
      "LanguageSelector { objectName: 'target'; width: 300 }",
      "CategorySelectorButton { objectName: 'target'; width: 300; browser: CategoryBrowserModel {} }",
      "OverlayIconButton { objectName: 'target'; iconName: 'more_vert' }",
  };
  for (const char* control : controls) {
    SCOPED_TRACE(control);
    auto screen = show(
        "Rectangle { color: 'black'; Button { objectName: 'elsewhere'; x: 20; y: 20; text: 'Off' }\n"
        "Item { x: 100; y: 150; width: 320; height: 80; " +
        QByteArray(control) + " } }");
    auto* target = screen->find<QQuickItem>(QStringLiteral("target"));
    auto* elsewhere = screen->find<QQuickItem>(QStringLiteral("elsewhere"));
    ASSERT_TRUE(target && elsewhere);
    elsewhere->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusRingDrawn(screen->window));
    const QRect area =
        target->mapRectToScene(QRectF(0, 0, target->width(), target->height())).toAlignedRect();
    const QImage without = screen->window.grabWindow().copy(area);

    target->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusRingDrawn(screen->window));
    QQuickItem* ring = shownRing(target);
    ASSERT_NE(ring, nullptr);
    ring->setVisible(false);
    const QImage with = screen->window.grabWindow().copy(area);
    ring->setVisible(true);
    int differ = 0;
    for (int y = 0; y < with.height(); ++y) {
      for (int x = 0; x < with.width(); ++x) differ += with.pixel(x, y) != without.pixel(x, y);
    }
    EXPECT_EQ(differ, 0) << "pixels that change with the keyboard, beside the ring";
  }
}

// Rows over a page's controls step over a line of buttons and a list of
// tiles each as one row, in both directions; the list is entered at its
// current tile.
TEST_F(KeyboardRingTest, RowsTakeALineOrAListAsOneStep) {
  auto screen = show(R"(
    Flickable {
      anchors.fill: parent
      contentHeight: column.implicitHeight
      ColumnLayout {
        id: column
        width: parent.width
        Navigation.rows: true
        Button { objectName: "top"; text: "Top" }
        Flow {
          Layout.fillWidth: true
          Navigation.across: true
          Button { objectName: "play"; text: "Play" }
          Button { objectName: "hidden"; text: "Hidden"; visible: false }
          Button { objectName: "favourite"; text: "Favourite" }
        }
        ListView {
          Layout.fillWidth: true
          Layout.preferredHeight: 90
          orientation: ListView.Horizontal
          spacing: 20
          Navigation.across: true
          model: 4
          delegate: FocusScope {
            required property int index
            objectName: "cell-" + index
            width: 100; height: 80
            Focusable { objectName: "tile-" + parent.index; anchors.fill: parent; focus: true }
          }
        }
        Button { objectName: "bottom"; text: "Bottom" }
      }
    })");
  auto* top = screen->find<QQuickItem>(QStringLiteral("top"));
  ASSERT_NE(top, nullptr);
  top->forceActiveFocus(Qt::TabFocusReason);
  const std::pair<Qt::Key, const char*> steps[] = {
      {Qt::Key_Down, "play"},    {Qt::Key_Right, "favourite"}, {Qt::Key_Down, "tile-0"},
      {Qt::Key_Right, "tile-1"}, {Qt::Key_Down, "bottom"},     {Qt::Key_Up, "tile-1"},
      {Qt::Key_Up, "play"},      {Qt::Key_Up, "top"},
  };
  for (const auto& [key, name] : steps) {
    QTest::keyClick(&screen->window, key);
    ASSERT_EQ(focused(*screen), QString::fromLatin1(name))
        << "after " << QTest::toString(key) << " to " << name;
  }
}

// One kind of link: the keyboard's owner declares every move.
TEST(KeyboardLinksTest, NoQmlFileDeclaresKeyNavigation) {
  const int files = test::forEachQmlLine([](const QString& file, int number, const QString& text) {
    EXPECT_FALSE(text.contains(QStringLiteral("KeyNavigation.")))
        << file.toStdString() << ":" << number << " links by KeyNavigation; use Navigation";
  });
  EXPECT_GT(files, 100) << "the QML sources were not found";
}

}  // namespace
}  // namespace kelv
