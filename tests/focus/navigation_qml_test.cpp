// The wiring of the keyboard's rules in QML, with real key events on the
// app's stage: list rows, a mirrored row, Return on buttons, and popups
// that give the keyboard back.
#include "app/providers.h"
#include "l10n/l10n.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

class NavigationQmlTest : public ::testing::Test {
 protected:
  std::unique_ptr<test::ScreenWindow> show(const char* body) {
    return test::ScreenWindow::active(
        *container_, QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Kelv\n") + QByteArray(body),
        QSize{800, 600});
  }
  static QString focused(const test::ScreenWindow& screen) {
    const QQuickItem* item = screen.window.activeFocusItem();
    return item ? item->objectName() : QString();
  }
  static void press(test::ScreenWindow& screen, Qt::Key key) { QTest::keyClick(&screen.window, key); }
  // Presses each key in turn; the keyboard lands on the item named beside it.
  static void walk(test::ScreenWindow& screen, const std::vector<std::pair<Qt::Key, const char*>>& steps) {
    for (const auto& [key, focus] : steps) {
      press(screen, key);
      EXPECT_EQ(focused(screen), QString::fromLatin1(focus)) << "after " << QTest::toString(key);
    }
  }

  QTemporaryDir dir_;
  std::unique_ptr<state::Container> container_ = std::make_unique<state::Container>(
      std::vector<state::Override>{appDatabaseProvider.overrideWithValue(AppDatabase::open(dir_.path()))});
};

// A list with an empty row (an ad slot without an ad), and a button above it
// that Up from the first row reaches.
TEST_F(NavigationQmlTest, ListRowsPassOverEmptyRowsAndHandTheEndsOn) {
  auto screen = show(R"(
    FocusScope {
      Button { id: above; objectName: "above"; Navigation.down: list }
      ListView {
        id: list
        objectName: "list"
        y: 60; width: 300; height: 400
        focus: true
        Navigation.rows: true
        KeyNavigation.up: above
        model: ListModel {
          objectName: "rows"
          ListElement { h: 40 } ListElement { h: 0 } ListElement { h: 40 } ListElement { h: 40 }
        }
        delegate: Button {
          required property int index
          required property real h
          objectName: "row" + index
          width: 300; height: h
        }
      }
    })");
  auto* list = screen->find<QQuickItem>(QStringLiteral("list"));
  ASSERT_NE(list, nullptr);
  list->forceActiveFocus();
  EXPECT_EQ(focused(*screen), QStringLiteral("row0"));
  walk(*screen, {{Qt::Key_Down, "row2"},
                 {Qt::Key_Down, "row3"},
                 {Qt::Key_Down, "row3"},
                 {Qt::Key_Up, "row2"},
                 {Qt::Key_Up, "row0"},
                 {Qt::Key_Up, "above"}});

  // A current row that stops taking room gives way to the next one.
  list->forceActiveFocus();
  auto* rows = screen->find<QObject>(QStringLiteral("rows"));
  QMetaObject::invokeMethod(rows, "setProperty", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("h")),
                            Q_ARG(QVariant, 0));
  KELV_WAIT_EQ(focused(*screen), QStringLiteral("row2"));

  // Without a current row (rows that arrived after the list was made), the
  // keyboard coming in takes the first row that takes room.
  list->setProperty("currentIndex", -1);
  screen->find<QQuickItem>(QStringLiteral("above"))->forceActiveFocus();
  press(*screen, Qt::Key_Down);
  EXPECT_EQ(focused(*screen), QStringLiteral("row2"));
}

// A row that takes the keyboard by Tab or a click becomes the list's current
// row: the arrows go on from where the keyboard is.
TEST_F(NavigationQmlTest, TheArrowsGoOnFromARowReachedByTabOrAClick) {
  auto screen = show(R"(
    FocusScope {
      ListView {
        id: list
        objectName: "list"
        width: 600; height: 60
        orientation: ListView.Horizontal
        focus: true
        Navigation.across: true
        model: 6
        delegate: Button {
          required property int index
          objectName: "card" + index
          width: 90; height: 40
        }
      }
    })");
  auto* list = screen->find<QQuickItem>(QStringLiteral("list"));
  ASSERT_NE(list, nullptr);
  list->forceActiveFocus();
  walk(*screen, {{Qt::Key_Right, "card1"},
                 {Qt::Key_Tab, "card2"},
                 {Qt::Key_Right, "card3"},
                 {Qt::Key_Backtab, "card2"},
                 {Qt::Key_Backtab, "card1"},
                 {Qt::Key_Left, "card0"}});
  ASSERT_TRUE(screen->click(screen->find<QQuickItem>(QStringLiteral("card4"))));
  press(*screen, Qt::Key_Left);
  EXPECT_EQ(focused(*screen), QStringLiteral("card3")) << "after a click";
}

// A drop-down opens its list by Return, as a button clicks.
TEST_F(NavigationQmlTest, ReturnOpensADropDown) {
  auto screen = show(R"(
    FocusScope {
      ComboBox { objectName: "combo"; model: ["one", "two", "three"] }
    })");
  auto* combo = screen->find<QQuickItem>(QStringLiteral("combo"));
  ASSERT_NE(combo, nullptr);
  combo->forceActiveFocus(Qt::TabFocusReason);
  press(*screen, Qt::Key_Return);
  auto* popup = combo->property("popup").value<QObject*>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 5000));
  EXPECT_EQ(combo->property("currentIndex").toInt(), 0);
}

class NavigationMirrorTest : public NavigationQmlTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { test::useLanguage(*container_, GetParam()); }
  void TearDown() override { test::useLanguage(*container_, "en"); }
};

TEST_P(NavigationMirrorTest, LeftAndRightFollowTheReadingDirection) {
  const bool arabic = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
  auto screen = show(R"(
    FocusScope {
      Row {
        Navigation.across: true
        Button { objectName: "first"; text: "1"; focus: true }
        Button { objectName: "second"; text: "2" }
      }
    })");
  screen->find<QQuickItem>(QStringLiteral("first"))->forceActiveFocus();
  EXPECT_EQ(screen->find<QQuickItem>(QStringLiteral("first"))->x() >
                screen->find<QQuickItem>(QStringLiteral("second"))->x(),
            arabic);
  const Qt::Key onward = arabic ? Qt::Key_Left : Qt::Key_Right;
  const Qt::Key backward = arabic ? Qt::Key_Right : Qt::Key_Left;
  press(*screen, backward);
  EXPECT_EQ(focused(*screen), QStringLiteral("first")) << "the first item ends the row";
  press(*screen, onward);
  EXPECT_EQ(focused(*screen), QStringLiteral("second"));
  press(*screen, onward);
  EXPECT_EQ(focused(*screen), QStringLiteral("second")) << "the last item ends the row";
  press(*screen, backward);
  EXPECT_EQ(focused(*screen), QStringLiteral("first"));
}

// A few controls over a picture: past the last, on to the first, never to
// the controls around them.
TEST_P(NavigationMirrorTest, AWrappingRowComesRoundAtItsEndsAndStaysInside) {
  const bool arabic = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
  auto screen = show(R"(
    FocusScope {
      Button { objectName: "outsideBefore"; text: "0" }
      Row {
        y: 60
        Navigation.across: true
        Navigation.rows: true
        Navigation.wraps: true
        Button { objectName: "first"; text: "1" }
        Item { width: 20; height: 20; Button { objectName: "second"; text: "2" } }
        Button { objectName: "hidden"; text: "h"; visible: false }
        Button { objectName: "third"; text: "3" }
      }
      Button { objectName: "outsideAfter"; y: 120; text: "4" }
    })");
  screen->find<QQuickItem>(QStringLiteral("first"))->forceActiveFocus();
  const Qt::Key onward = arabic ? Qt::Key_Left : Qt::Key_Right;
  const Qt::Key backward = arabic ? Qt::Key_Right : Qt::Key_Left;
  walk(*screen, {{backward, "third"},
                 {backward, "second"},
                 {onward, "third"},
                 {onward, "first"},
                 {Qt::Key_Up, "third"},
                 {Qt::Key_Down, "first"},
                 {Qt::Key_Down, "second"}});
}

INSTANTIATE_TEST_SUITE_P(Languages, NavigationMirrorTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param); });

// Return and Enter act as Space on every kind of button; a text field keeps them.
TEST_F(NavigationQmlTest, ReturnAndEnterActOnButtonsAndLeaveFieldsAlone) {
  auto screen = show(R"(
    Column {
      property int clicks: 0
      property int accepted: 0
      Button { objectName: "button"; onClicked: parent.clicks++ }
      ItemDelegate { objectName: "delegate"; text: "d"; onClicked: parent.clicks++ }
      CheckBox { objectName: "check"; onClicked: parent.clicks++ }
      Switch { objectName: "switch"; onClicked: parent.clicks++ }
      TextField { objectName: "field"; onAccepted: parent.accepted++ }
    })");
  int expected = 0;
  for (const char* name : {"button", "delegate", "check", "switch"}) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      screen->find<QQuickItem>(QString::fromLatin1(name))->forceActiveFocus();
      press(*screen, key);
      EXPECT_EQ(screen->item->property("clicks").toInt(), ++expected) << name << " " << key;
    }
  }
  EXPECT_FALSE(screen->find<QObject>(QStringLiteral("check"))->property("checked").toBool())
      << "toggled twice";
  screen->find<QQuickItem>(QStringLiteral("field"))->forceActiveFocus();
  press(*screen, Qt::Key_Return);
  EXPECT_EQ(screen->item->property("accepted").toInt(), 1);
}

// A row's menu opens a dialog; the dialog's Escape closes it and not the
// page; the keyboard goes back to the menu button, and once the menu's
// action removes the row, to the list around it.
TEST_F(NavigationQmlTest, PopupsGiveTheKeyboardBackAndEscapeStopsAtThem) {
  auto screen = show(R"(
    FocusScope {
      id: page
      property int backs: 0
      Navigation.onBack: page.backs++
      ListView {
        id: list
        objectName: "list"
        width: 300; height: 400
        focus: true
        Navigation.rows: true
        model: ListModel {
          id: rows
          ListElement { name: "a" } ListElement { name: "b" }
        }
        delegate: FocusScope {
          id: row
          required property int index
          required property string name
          objectName: "row-" + name
          width: 300; height: 48
          Button {
            id: menuButton
            objectName: "menu-" + row.name
            focus: true
            onClicked: menu.open()
            AppMenu {
              id: menu
              objectName: "popup-" + row.name
              MenuItem { objectName: "ask"; text: "Ask"; onTriggered: dialog.open() }
              MenuItem { objectName: "remove"; text: "Remove"; onTriggered: rows.remove(row.index) }
            }
          }
        }
      }
      AppDialog {
        id: dialog
        objectName: "dialog"
        modal: true
        Navigation.firstFocus: answer
        TextField { id: answer; objectName: "answer" }
      }
    })");
  KELV_WAIT_TRUE(screen->find<QQuickItem>(QStringLiteral("menu-b")) != nullptr);
  screen->find<QQuickItem>(QStringLiteral("menu-b"))->forceActiveFocus();

  // The menu, which opens on its first entry, then the dialog from it: the
  // dialog's field has the keyboard.
  auto* menu = screen->find<QObject>(QStringLiteral("popup-b"));
  const auto openMenu = [&] {
    press(*screen, Qt::Key_Return);
    KELV_WAIT_TRUE(menu->property("opened").toBool());
    KELV_WAIT_EQ(focused(*screen), QStringLiteral("ask"));
  };
  ASSERT_NO_FATAL_FAILURE(openMenu());
  press(*screen, Qt::Key_Return);
  KELV_WAIT_EQ(focused(*screen), QStringLiteral("answer"));
  auto* dialog = screen->find<QObject>(QStringLiteral("dialog"));
  KELV_WAIT_TRUE(dialog->property("opened").toBool());
  press(*screen, Qt::Key_Escape);
  KELV_WAIT_TRUE(!dialog->property("visible").toBool());
  KELV_WAIT_EQ(focused(*screen), QStringLiteral("menu-b"));
  EXPECT_EQ(screen->item->property("backs").toInt(), 0) << "Escape closed the dialog only";

  // The menu's action removes the row it was opened from.
  ASSERT_NO_FATAL_FAILURE(openMenu());
  press(*screen, Qt::Key_Down);
  KELV_WAIT_EQ(focused(*screen), QStringLiteral("remove"));
  press(*screen, Qt::Key_Return);
  KELV_WAIT_TRUE(screen->find<QQuickItem>(QStringLiteral("row-b")) == nullptr);
  auto* list = screen->find<QQuickItem>(QStringLiteral("list"));
  KELV_WAIT_TRUE(screen->window.activeFocusItem() == list ||
                 list->isAncestorOf(screen->window.activeFocusItem()));
  press(*screen, Qt::Key_Escape);
  EXPECT_EQ(screen->item->property("backs").toInt(), 1) << "with no popup open, the page's back";
}

}  // namespace
}  // namespace kelv
