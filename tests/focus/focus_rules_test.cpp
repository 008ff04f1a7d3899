// The keyboard's rules, decided in C++ and tested without QML: arrow keys
// and mirroring, rows passing over empty ones, the Escape chain, and where
// the keyboard goes back after a popup or a page.
#include "shared/focus/focus_rules.h"
#include "shared/focus/keyboard_owner.h"
#include "shared/focus/navigation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelv {
namespace {

using focus::Step;

TEST(FocusRulesTest, ArrowsStepAndLeftRightSwapWhenMirrored) {
  struct Case {
    int key;
    bool mirrored;
    Step step;
  } cases[] = {
      {Qt::Key_Up, false, Step::up},         {Qt::Key_Up, true, Step::up},
      {Qt::Key_Down, true, Step::down},      {Qt::Key_Left, false, Step::back},
      {Qt::Key_Right, false, Step::forward}, {Qt::Key_Left, true, Step::forward},
      {Qt::Key_Right, true, Step::back},     {Qt::Key_Escape, false, Step::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(focus::stepOf(c.key, c.mirrored), c.step) << "key " << c.key << " mirrored " << c.mirrored;
  }
}

// Rows as a picture: 'x' takes room, '.' takes none (an ad slot without an ad).
std::function<bool(int)> roomIn(const std::string& rows) {
  return [rows](int index) { return rows.at(static_cast<std::size_t>(index)) == 'x'; };
}

TEST(FocusRulesTest, RowsPassOverEmptyOnesAndStopAtTheEnds) {
  struct Case {
    const char* rows;
    int current;
    int delta;
    std::optional<int> next;
  } cases[] = {
      {"xxx", 0, 1, 1},
      {"xxx", 1, -1, 0},
      {"x.x", 0, 1, 2},
      {"x..x", 3, -1, 0},
      {"xxx", 2, 1, std::nullopt},
      {"xxx", 0, -1, std::nullopt},
      {".xx", 1, -1, std::nullopt},
      {"xx.", 1, 1, std::nullopt},
      {"...", 1, 1, std::nullopt},
      {"", -1, 1, std::nullopt},
      {"xx", -1, 1, 0},
  };
  for (const Case& c : cases) {
    const std::string rows = c.rows;
    EXPECT_EQ(focus::nextRow(c.current, c.delta, static_cast<int>(rows.size()), roomIn(rows)), c.next)
        << c.rows << " from " << c.current << " by " << c.delta;
  }
}

TEST(FocusRulesTest, AnEmptyCurrentRowGivesWayBelowElseAbove) {
  struct Case {
    const char* rows;
    int current;
    std::optional<int> settled;
  } cases[] = {
      {".xx", 0, 1},
      {"x.x", 1, 2},
      {"xx.", 2, 1},
      {"x..", 2, 0},
      {"xxx", 1, std::nullopt},
      {"...", 1, std::nullopt},
      {"x", -1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string rows = c.rows;
    EXPECT_EQ(focus::settledRow(c.current, static_cast<int>(rows.size()), roomIn(rows)), c.settled)
        << c.rows << " at " << c.current;
  }
}

// A grid of 7 cells, 3 to a row, as a picture:   0 1 2
//                                                3 4 5
//                                                6
TEST(FocusRulesTest, GridsMoveByARowAndByACellAndEndAtTheirEdges) {
  struct Case {
    int current;
    Step step;
    std::optional<int> next;
  } cases[] = {
      {0, Step::down, 3},
      {4, Step::up, 1},
      {1, Step::up, std::nullopt},
      {4, Step::down, 6},  // into the shorter last row: its last cell
      {3, Step::down, 6},
      {6, Step::down, std::nullopt},
      {4, Step::forward, 5},
      {4, Step::back, 3},
      {3, Step::back, std::nullopt},  // the row's leading end: on to what is around
      {5, Step::forward, std::nullopt},
      {6, Step::forward, std::nullopt},  // the last cell ends its short row
      {-1, Step::down, 0},               // coming in without a current cell
      {2, Step::none, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(focus::gridCell(c.current, c.step, 7, 3), c.next)
        << "from " << c.current << " step " << static_cast<int>(c.step);
  }
  EXPECT_EQ(focus::gridCell(0, Step::down, 0, 3), std::nullopt) << "an empty grid";
  EXPECT_EQ(focus::gridCell(0, Step::down, 3, 1), 1) << "one column: a list";
}

// A grid of 7 cells, 3 to a row, entered from another grid at a column.
TEST(FocusRulesTest, AGridIsEnteredAtTheColumnAnotherWasLeftAt) {
  struct Case {
    int column;
    Step step;
    std::optional<int> cell;
  } cases[] = {
      {1, Step::down, 1},  // from above: the first row
      {2, Step::up, 6},    // from below: the last row, short: its last cell
      {0, Step::up, 6},
      {5, Step::down, 2},              // a wider grid's column: the row's last
      {-1, Step::down, std::nullopt},  // no column to keep: its own current cell
      {1, Step::forward, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(focus::gridEntry(c.column, c.step, 7, 3), c.cell)
        << "column " << c.column << " step " << static_cast<int>(c.step);
  }
  EXPECT_EQ(focus::gridEntry(2, Step::down, 2, 3), 1) << "fewer cells than columns";
  EXPECT_EQ(focus::gridEntry(0, Step::up, 0, 3), std::nullopt) << "an empty grid";
  EXPECT_EQ(focus::gridColumns(0, 120), 1) << "before layout";
  EXPECT_EQ(focus::gridColumns(1000, 0), 1);
  EXPECT_EQ(focus::gridColumns(1000, 240), 4);
}

// Items made in C++ in a real window, keys sent to it as a user types them.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 400);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  QQuickItem* make(QQuickItem* parent, const char* name, bool scope = false, qreal height = 20) {
    auto* item = new QQuickItem(parent ? parent : window_.contentItem());
    item->setObjectName(QString::fromLatin1(name));
    item->setFlag(QQuickItem::ItemIsFocusScope, scope);
    item->setActiveFocusOnTab(!scope);
    item->setSize({100, height});
    return item;
  }
  [[nodiscard]] QString focused() const {
    return window_.activeFocusItem() ? window_.activeFocusItem()->objectName() : QString();
  }
  void press(int key) { QTest::keyClick(&window_, static_cast<Qt::Key>(key)); }
  // The owner posts its decisions to run after the closing popup's own steps.
  static void settle() { QCoreApplication::sendPostedEvents(); }

  QQuickWindow window_;
};

// A sidebar (its selected entry between two others), then a page with a
// list of rows inside it.
TEST_F(KeyboardTest, EscapeGoesToTheNearestDeclaredBack) {
  struct Case {
    const char* what;
    bool rowBack;
    bool rowBackEnabled;
    bool pageLeaves;
    const char* focus;
  } cases[] = {
      {"the row's own back", true, true, true, "channel"},
      {"a back that is off passes on to the page", true, false, true, "selected"},
      {"the page leaves for the sidebar's entry", false, true, true, "selected"},
      {"nothing declared: nothing moves", false, true, false, "cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QQuickItem* sidebar = make(nullptr, "sidebar", true);
    make(sidebar, "first");
    (new Navigation(sidebar))->setEntry(make(sidebar, "selected"));
    make(sidebar, "profile");
    QQuickItem* page = make(nullptr, "page", true);
    QQuickItem* channel = make(page, "channel");
    QQuickItem* row = make(page, "row", true);
    QQuickItem* cell = make(row, "cell");
    auto* rowNav = new Navigation(row);
    if (c.rowBack) rowNav->setBackTo(channel);
    rowNav->setBackEnabled(c.rowBackEnabled);
    if (c.pageLeaves) (new Navigation(page))->setBackTo(sidebar);
    cell->forceActiveFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), QString::fromLatin1(c.focus));
    delete page;
    delete sidebar;
  }
}

TEST_F(KeyboardTest, ABackActionRunsAndTakesTheKey) {
  QQuickItem* page = make(nullptr, "page", true);
  QQuickItem* field = make(page, "field");
  auto* nav = new Navigation(page);
  int backs = 0;
  QObject::connect(nav, &Navigation::back, [&] { ++backs; });
  field->forceActiveFocus();
  press(Qt::Key_Back);
  press(Qt::Key_Escape);
  EXPECT_EQ(backs, 2);
  nav->setBackEnabled(false);
  press(Qt::Key_Escape);
  EXPECT_EQ(backs, 2);
}

// Left at the page's edge to the sidebar's entry, Right back into the page
// where the keyboard was, else onto its first control.
TEST_F(KeyboardTest, SidebarAndPageLinkAtTheirEdges) {
  QQuickItem* sidebar = make(nullptr, "sidebar", true);
  make(sidebar, "first");
  QQuickItem* selected = make(sidebar, "selected");
  QQuickItem* profile = make(sidebar, "profile");
  QQuickItem* page = make(nullptr, "page", true);
  QQuickItem* screen = make(page, "screen", true);
  make(screen, "a");
  make(screen, "b");
  auto* side = new Navigation(sidebar);
  side->setRows(true);
  side->setEntry(selected);
  side->setAfter(page);
  auto* content = new Navigation(page);
  content->setBefore(sidebar);
  (new Navigation(screen))->setRows(true);

  profile->forceActiveFocus();
  press(Qt::Key_Right);
  EXPECT_EQ(focused(), QStringLiteral("a")) << "nothing had the keyboard in the page: its first control";
  press(Qt::Key_Down);
  press(Qt::Key_Left);
  EXPECT_EQ(focused(), QStringLiteral("selected")) << "not the profile, which the sidebar had last";
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), QStringLiteral("first"));
  press(Qt::Key_Right);
  EXPECT_EQ(focused(), QStringLiteral("b")) << "back where the keyboard was in the page";
  press(Qt::Key_Right);
  EXPECT_EQ(focused(), QStringLiteral("b")) << "nothing after the page";

  // A link to where the keyboard already is passes the key on to what is
  // around: here to the sidebar.
  (new Navigation(screen->childItems().at(1)))->setBefore(screen);
  press(Qt::Key_Left);
  EXPECT_EQ(focused(), QStringLiteral("selected"));
}

// Rows of anything but a list view move over the focusable items inside.
TEST_F(KeyboardTest, RowsOfItemsPassOverOnesThatTakeNoRoomAndEndsPassOn) {
  QQuickItem* before = make(nullptr, "before");
  QQuickItem* column = make(nullptr, "column", true);
  make(column, "a");
  make(column, "empty", false, 0);
  make(column, "hidden")->setVisible(false);
  QQuickItem* b = make(column, "b");
  QQuickItem* after = make(nullptr, "after");
  (new Navigation(column))->setRows(true);
  Q_UNUSED(before);
  Q_UNUSED(after);

  column->findChild<QQuickItem*>(QStringLiteral("a"))->forceActiveFocus();
  press(Qt::Key_Down);
  EXPECT_EQ(focused(), QStringLiteral("b"));
  press(Qt::Key_Down);
  EXPECT_EQ(focused(), QStringLiteral("b")) << "the last row: the key passes on, nothing takes it";
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), QStringLiteral("a"));
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), QStringLiteral("a"));
  press(Qt::Key_Left);
  EXPECT_EQ(focused(), QStringLiteral("a")) << "rows are not a row: Left is not theirs";
  Q_UNUSED(b);
}

// A popup as the owner knows it: its content item (whose parent is the
// popup's visual root, in the overlay while open) and the item it is
// declared in.
class FakePopup : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQuickItem* contentItem MEMBER content CONSTANT)
  Q_PROPERTY(QQuickItem* parent MEMBER declaredIn CONSTANT)

 public:
  QQuickItem* content = nullptr;
  QQuickItem* declaredIn = nullptr;
};

class PopupReturnTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    overlay_ = make(nullptr, "overlay", false);
    overlay_->setActiveFocusOnTab(false);
    overlay_->setZ(10);
  }

  std::unique_ptr<FakePopup> popup(const char* name, QQuickItem* declaredIn) {
    auto popup = std::make_unique<FakePopup>();
    QQuickItem* root = make(overlay_, name, true);
    root->setActiveFocusOnTab(false);
    root->setVisible(false);
    popup->content = make(root, "content", true);
    make(popup->content, (std::string(name) + "-button").c_str());
    popup->declaredIn = declaredIn;
    return popup;
  }
  // As Qt does: the popup's item shows and takes the keyboard; closing hides
  // it, and the keyboard is on nothing shown.
  void open(FakePopup& popup) {
    owner().popupOpening(&popup);
    popup.content->parentItem()->setVisible(true);
    popup.content->childItems().front()->forceActiveFocus();
  }
  void close(FakePopup& popup) {
    popup.content->parentItem()->setVisible(false);
    owner().popupClosed(&popup);
  }
  KeyboardOwner& owner() { return KeyboardOwner::of(window_); }

  QQuickItem* overlay_ = nullptr;
};

TEST_F(PopupReturnTest, TheKeyboardGoesBackToWhatHadIt) {
  QQuickItem* page = make(nullptr, "page", true);
  QQuickItem* list = make(page, "list", true);
  QQuickItem* row = make(list, "row", true);
  QQuickItem* menuButton = make(row, "menuButton");
  auto menu = popup("menu", menuButton);

  menuButton->forceActiveFocus();
  open(*menu);
  EXPECT_EQ(focused(), QStringLiteral("menu-button"));
  EXPECT_TRUE(owner().isOpenPopup(menu->content->parentItem()));
  close(*menu);
  EXPECT_FALSE(owner().isOpenPopup(menu->content->parentItem()));
  EXPECT_EQ(focused(), QStringLiteral("menuButton")) << "at once: a key pressed right after lands";

  // GIVEN the popup's action removes the row it was opened from
  open(*menu);
  delete row;
  close(*menu);
  settle();
  // THEN the nearest focus scope still shown takes the keyboard
  EXPECT_EQ(focused(), QStringLiteral("list"));

  // GIVEN the whole list goes too: the item the popup is declared in
  auto sheet = popup("sheet", page);
  open(*sheet);
  delete list;
  close(*sheet);
  settle();
  EXPECT_EQ(focused(), QStringLiteral("page"));
}

TEST_F(PopupReturnTest, APopupOpenedFromAPopupGivesItBackWhereTheFirstCameFrom) {
  QQuickItem* page = make(nullptr, "page", true);
  QQuickItem* tile = make(page, "tile");
  auto sheet = popup("sheet", page);
  auto dialog = popup("dialog", page);

  tile->forceActiveFocus();
  open(*sheet);
  open(*dialog);
  // The sheet closes under the dialog, which keeps the keyboard.
  sheet->content->parentItem()->setVisible(false);
  owner().popupClosed(sheet.get());
  settle();
  EXPECT_EQ(focused(), QStringLiteral("dialog-button"));
  close(*dialog);
  settle();
  EXPECT_EQ(focused(), QStringLiteral("tile"));
}

TEST_F(PopupReturnTest, WhatTookTheKeyboardMeanwhileKeepsIt) {
  QQuickItem* page = make(nullptr, "page", true);
  QQuickItem* opener = make(page, "opener");
  QQuickItem* other = make(page, "other");
  auto dialog = popup("dialog", page);
  opener->forceActiveFocus();
  open(*dialog);
  dialog->content->parentItem()->setVisible(false);
  owner().popupClosed(dialog.get());
  // The popup's closing handler moves the keyboard on purpose.
  other->forceActiveFocus();
  settle();
  EXPECT_EQ(focused(), QStringLiteral("other"));
}

TEST_F(PopupReturnTest, APageOverAnotherTakesTheKeyboardAndGivesItBack) {
  QQuickItem* host = make(nullptr, "host", true);
  QQuickItem* settings = make(host, "settings", true);
  QQuickItem* row = make(settings, "row");
  row->forceActiveFocus();

  QPointer<QQuickItem> page = make(host, "legal", true);
  make(page, "back")->setFocus(true);
  owner().pageOpened(page, row);
  EXPECT_EQ(focused(), QStringLiteral("back"));
  delete page;
  EXPECT_EQ(focused(), QStringLiteral("row"));

  // The opener went while the page was up: the scope around it.
  page = make(host, "licenses", true);
  owner().pageOpened(page, row);
  delete row;
  delete page;
  EXPECT_EQ(focused(), QStringLiteral("settings"));
}

TEST_F(PopupReturnTest, APageShownAgainTakesTheKeyboardOnlyWhenNothingShownHasIt) {
  QQuickItem* page = make(nullptr, "page", true);
  QQuickItem* row = make(page, "row");
  row->setFocus(true);
  auto dialog = popup("dialog", page);

  // Left in a popup that closed without telling: the page takes it, at its
  // remembered row.
  open(*dialog);
  dialog->content->parentItem()->setVisible(false);
  owner().pageShown(page);
  settle();
  EXPECT_EQ(focused(), QStringLiteral("row"));

  // An open popup over the page keeps it.
  open(*dialog);
  owner().pageShown(page);
  settle();
  EXPECT_EQ(focused(), QStringLiteral("dialog-button"));
}

}  // namespace
}  // namespace kelv

#include "focus_rules_test.moc"
