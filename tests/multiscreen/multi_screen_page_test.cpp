// The multi-screen page: its view model's keys and intents, the channel
// picker, and the QML page driven with real key events.
#include "app/qml_module.h"
#include "core/state/container.h"
#include "core/state/qml_container.h"
#include "features/ads/application/player_visible.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/multiscreen/presentation/multi_screen_view_model.h"
#include "features/settings/application/parental_control_controller.h"
#include "l10n/l10n.h"
#include "multi_screen_world.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"
#include "support/mouse_click.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QtQuickTest/quicktest.h>
#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::findItem;

// One world for the process.
test::MultiScreenWorld* g_world = nullptr;

// Builds the one shared world before the first test and deletes it after the last. Every fixture
// reaches it through g_world, so each SetUp must put back whatever an earlier test changed in it.
class WorldEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { g_world = new test::MultiScreenWorld; }
  void TearDown() override {
    delete g_world;
    g_world = nullptr;
  }
};

// Registration hands the environment to gtest, which owns and deletes it. The variable exists only
// so the registration runs during static initialisation.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WorldEnvironment);

class MultiScreenPageTest : public ::testing::Test {
 protected:
  // Puts the shared world into a known state: English, profile p1, remembered layouts, single
  // audio, and the bandwidth notice not yet shown. It also clears p1's saved session and leaves
  // full screen. /multiscreen is pushed over /live, so Back and leave() have /live to return to.
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    world().setProfile("p1");
    world().updateSettings({.rememberMultiScreenLayout = true,
                            .multiScreenAudioMode = std::string("single"),
                            .multiScreenBandwidthWarningShown = false});
    // An empty value under this key is what the remember test compares against as "no saved
    // session".
    world().store->writeRaw("multi_screen_session.p1", "");
    // The window belongs to the shared world, so full screen set by an earlier test would
    // otherwise carry into this one.
    if (world().window->isFullScreen()) test::runTask(world().window->setFullScreen(false));
    router().go(QStringLiteral("/live"));
    router().push(QStringLiteral("/multiscreen"));
  }
  // The view model is destroyed before the events are drained, so whatever its teardown posts
  // (such as leaving full screen) finishes inside this test.
  void TearDown() override {
    vm.reset();
    test::drainEvents();
  }

  static test::MultiScreenWorld& world() { return *g_world; }
  static AppRouter& router() { return *world().container->read(routerProvider); }
  // Created lazily and owned by the fixture rather than a Qt parent. The 1280x720 grid is
  // landscape, so four slots form a 2x2 grid: 0 1 over 2 3.
  MultiScreenViewModel& model() {
    if (!vm) {
      vm = std::make_unique<MultiScreenViewModel>(*world().container, nullptr);
      vm->setGridSize({1280, 720});
    }
    return *vm;
  }
  // notifier() gives the controller for commands; state() reads its current state. Both come from
  // the shared container.
  MultiScreenController& controller() { return world().container->notifier(multiScreenControllerProvider); }
  const MultiScreenState& state() { return world().container->read(multiScreenControllerProvider); }
  // Empty screens, the first selected, restored: the pages a test opens then
  // find the session as it is (the test's view model keeps it alive).
  void freshSession(int screens = 4) {
    // The edits below wait for the restore to finish, so they act on the restored session.
    model().initialize();
    ASSERT_TRUE(test::waitFor([this] { return state().restored; }));
    controller().cancelMove();
    if (const auto maximized = state().maximizedIndex) controller().toggleMaximize(*maximized);
    // Widening to kMaxSlots first makes every slot index valid for clearSlot. Then the requested
    // count is set.
    controller().setLayout(MultiScreenSession::kMaxSlots);
    for (int i = 0; i < MultiScreenSession::kMaxSlots; ++i) controller().clearSlot(i);
    controller().setLayout(screens);
    controller().select(0);
  }
  void assign(int index, const std::string& id) {
    // Runs the assignment coroutine to completion, then drains events so the models and the QML
    // see the new channel before the test checks them.
    test::runTask(controller().assignChannel(index, test::MultiScreenWorld::channel(id)));
    test::drainEvents();
  }

  // Enter on the first tile, empty, opens the picker with the world's six channels.
  void openPicker(test::ScreenWindow& page) {
    // Return only reaches the first tile once the session is restored. Six rows is the world's
    // full channel list, unfiltered.
    KELV_WAIT_TRUE(state().restored);
    QTest::keyClick(&page.window, Qt::Key_Return);
    auto* picker = page.find(QStringLiteral("channelPicker"));
    KELV_WAIT_TRUE(picker->property("opened").toBool());
    test::runTask(model().picker()->loaded());
    KELV_WAIT_EQ(page.find(QStringLiteral("pickerList"))->property("count").toInt(), 6);
  }

  // Held here so a test can reset it to act out the page closing.
  std::unique_ptr<MultiScreenViewModel> vm;
};

// Key_3 sets three slots without a notice. Key_9 is refused, because eight is the most slots. From
// four slots on, the notice shows while the setting is false. Closing with false leaves the
// setting false, so Key_5 shows it again. Closing with true stores it, so Key_8 does not.
TEST_F(MultiScreenPageTest, LayoutKeysShowTheBandwidthWarningUntilDismissedForGood) {
  auto& m = model();
  EXPECT_TRUE(m.pageKey(Qt::Key_3));
  EXPECT_EQ(m.slotCount(), 3);
  EXPECT_FALSE(m.bandwidthWarningVisible());
  EXPECT_FALSE(m.pageKey(Qt::Key_9));
  EXPECT_EQ(m.slotCount(), 3);

  EXPECT_TRUE(m.pageKey(Qt::Key_4));
  EXPECT_EQ(m.slotCount(), 4);
  EXPECT_TRUE(m.bandwidthWarningVisible());
  m.closeBandwidthWarning(false);
  EXPECT_FALSE(world().container->read(settingsProvider).multiScreenBandwidthWarningShown);
  m.pageKey(Qt::Key_5);
  EXPECT_TRUE(m.bandwidthWarningVisible()) << "unticked: asked again";
  m.closeBandwidthWarning(true);
  EXPECT_TRUE(world().container->read(settingsProvider).multiScreenBandwidthWarningShown);
  m.pageKey(Qt::Key_8);
  EXPECT_FALSE(m.bandwidthWarningVisible());
  EXPECT_EQ(m.slotCount(), 8);
}

// Each back() undoes one layer, in this order: the maximised tile, then the pending move, then
// full screen. Only after those does it pop the route to /live.
TEST_F(MultiScreenPageTest, EscapeRestoresCancelsLeavesFullScreenThenLeaves) {
  auto& m = model();
  assign(1, "a");
  controller().toggleMaximize(1);
  m.back();
  EXPECT_FALSE(state().maximizedIndex);
  controller().beginMove(1);
  m.back();
  EXPECT_FALSE(state().moveSource);

  EXPECT_TRUE(m.pageKey(Qt::Key_F11));
  test::drainEvents();
  EXPECT_TRUE(world().windows->fullScreenNow);
  m.back();
  test::drainEvents();
  EXPECT_FALSE(world().windows->fullScreenNow);
  EXPECT_EQ(router().location(), QStringLiteral("/multiscreen"));
  m.back();
  EXPECT_EQ(router().location(), QStringLiteral("/live"));

  // go() makes /multiscreen the only route. leave() still ends on /live.
  router().go(QStringLiteral("/multiscreen"));
  m.leave();
  EXPECT_EQ(router().location(), QStringLiteral("/live")) << "opened as the first route";
}

// The player-visible flag is set while the page is initialised. Destroying the view model in full
// screen must restore the window and clear the flag.
TEST_F(MultiScreenPageTest, ClosingThePageInFullScreenRestoresTheWindow) {
  model().initialize();
  EXPECT_TRUE(world().container->read(playerVisibleProvider));
  model().toggleFullScreen();
  test::drainEvents();
  EXPECT_TRUE(world().windows->fullScreenNow);
  vm.reset();
  test::drainEvents();
  EXPECT_FALSE(world().windows->fullScreenNow);
  EXPECT_FALSE(world().container->read(playerVisibleProvider));
}

// Moves through the 2x2 grid. Right and Left at a side edge are still reported as handled and keep
// the selection. Up from the top row returns false, so the key is left to whatever handles it
// next. A non-arrow key is never handled.
TEST_F(MultiScreenPageTest, ArrowKeysMoveToTheNearestTile) {
  auto& m = model();
  struct Case {
    int key;
    bool handled;
    int selectedAfter;
  } cases[] = {
      {Qt::Key_Right, true, 1}, {Qt::Key_Down, true, 3}, {Qt::Key_Right, true, 3}, {Qt::Key_Left, true, 2},
      {Qt::Key_Up, true, 0},    {Qt::Key_Up, false, 0},  {Qt::Key_Left, true, 0},  {Qt::Key_A, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.arrowKey(c.key), c.handled) << c.key;
    EXPECT_EQ(m.selectedIndex(), c.selectedAfter) << c.key;
  }
  // With tile 2 maximised, Up is not handled. Right is handled, but the selection stays on the
  // maximised tile.
  assign(2, "b");
  controller().toggleMaximize(2);
  EXPECT_FALSE(m.arrowKey(Qt::Key_Up));
  EXPECT_TRUE(m.arrowKey(Qt::Key_Right));
  EXPECT_EQ(m.selectedIndex(), 2);
}

// An empty slot offers only "change" (labelled "Add channel") and "move". A filled slot adds mute,
// maximize and close.
TEST_F(MultiScreenPageTest, TileMenuOffersWhatTheSlotAllows) {
  auto& m = model();
  const auto ids = [&m](int index) {
    QStringList out;
    for (const auto& entry : m.tileMenu(index)) out << entry.toMap().value(QStringLiteral("id")).toString();
    return out;
  };
  EXPECT_EQ(ids(0), (QStringList{"change", "move"}));
  EXPECT_EQ(m.tileMenu(0).front().toMap().value(QStringLiteral("label")), QStringLiteral("Add channel"));
  assign(0, "a");
  EXPECT_EQ(ids(0), (QStringList{"change", "mute", "maximize", "move", "close"}));
  // A newly assigned slot starts muted, so choosing "mute" toggles it to unmuted.
  m.menuChosen(0, QStringLiteral("mute"));
  EXPECT_FALSE(state().session.slot(0).muted);
  // Choosing "move" starts a move. Selecting slot 3 then completes it into that slot.
  m.menuChosen(0, QStringLiteral("move"));
  controller().select(3);
  EXPECT_EQ(state().session.slot(3).channelId, "a");
  // A single-screen layout leaves nothing to move, maximise or swap, so only "change" remains.
  m.setLayout(1);
  EXPECT_EQ(ids(0), QStringList{"change"});
}

// dropTile returns false when source and target are the same slot. It also returns false when the
// target lies outside the current layout: index 4 with four slots. Dropping onto empty slot 3
// moves the channel and leaves slot 0 empty.
TEST_F(MultiScreenPageTest, DroppingATileSwapsOnceButNotOntoItself) {
  auto& m = model();
  assign(0, "a");
  EXPECT_FALSE(m.dropTile(0, 0));
  EXPECT_EQ(state().session.slot(0).channelId, "a");
  EXPECT_FALSE(m.dropTile(0, 4)) << "outside the layout";
  EXPECT_TRUE(m.dropTile(0, 3));
  EXPECT_EQ(state().session.slot(3).channelId, "a");
  EXPECT_FALSE(state().session.slot(0).channelId);
}

// The wheel does nothing on an empty slot. On a filled slot, a positive delta unmutes at volume
// 1.0. A delta of 0 is taken as a step down, 1.0 to 0.95, so each step is 0.05.
TEST_F(MultiScreenPageTest, WheelUnmutesOnTheWayUpAndStepsTheVolume) {
  auto& m = model();
  m.wheel(0, 120);
  EXPECT_TRUE(state().session.slot(0).muted) << "an empty slot ignores the wheel";
  assign(0, "a");
  m.wheel(0, 120);
  EXPECT_FALSE(state().session.slot(0).muted);
  EXPECT_EQ(state().session.slot(0).volume, 1.0);
  m.wheel(0, 0);
  EXPECT_DOUBLE_EQ(state().session.slot(0).volume, 0.95);
}

// Turning remember off erases p1's saved session at once. Turning it back on writes nothing until
// the next session change, here the quality, saves it again.
TEST_F(MultiScreenPageTest, TurningRememberOffForgetsTheSavedSession) {
  auto& m = model();
  assign(0, "a");
  EXPECT_NE(world().store->readRaw("multi_screen_session.p1"), std::string());
  m.toggleRemember();
  test::drainEvents();
  EXPECT_FALSE(m.rememberLayout());
  EXPECT_EQ(world().store->readRaw("multi_screen_session.p1"), std::string());
  m.toggleRemember();
  EXPECT_EQ(world().store->readRaw("multi_screen_session.p1"), std::string()) << "turning on writes nothing";
  m.setQuality(1);
  EXPECT_NE(world().store->readRaw("multi_screen_session.p1"), std::string());
}

// The cast holds only because the world's players are fakes that count calls. Going to the
// background pauses each player and sets its volume to 0. Coming back plays it and restores the
// unmuted slot's volume of 1.0.
TEST_F(MultiScreenPageTest, BackgroundSilencesAndForegroundResumesEveryTile) {
  auto& m = model();
  assign(0, "a");
  controller().setMuted(0, false);
  auto* engine = static_cast<test::FakeMediaPlayer*>(controller().playerAt(0));
  m.setForeground(false);
  test::drainEvents();
  EXPECT_EQ(engine->pauses, 1);
  EXPECT_EQ(engine->volumes.back(), 0.0);
  m.setForeground(true);
  test::drainEvents();
  EXPECT_EQ(engine->plays, 1);
  EXPECT_EQ(engine->volumes.back(), 1.0);
}

TEST_F(MultiScreenPageTest, TilesModelFollowsLayoutAndMaximize) {
  auto& m = model();
  // The tester rechecks the model's invariants on every change, and Fatal aborts at the first
  // breach. Row count follows slotCount.
  QAbstractItemModelTester tester(m.tiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(m.tiles()->rowCount(), 4);
  m.setLayout(6);
  EXPECT_EQ(m.tiles()->rowCount(), 6);
  m.setLayout(2);
  EXPECT_EQ(m.tiles()->rowCount(), 2);
  assign(1, "b");
  const auto& rows = m.tiles()->rows();
  EXPECT_TRUE(rows[1].hasChannel);
  // Accessible names are 1-based. A filled tile adds ": Channel <name>" after "Screen N".
  EXPECT_EQ(rows[1].accessibleName, QStringLiteral("Screen 2: Channel b"));
  EXPECT_EQ(rows[0].accessibleName, QStringLiteral("Screen 1"));
  EXPECT_NE(rows[1].player, nullptr);
  // Maximising hides the other rows and gives the maximised row the whole grid. Two screens are
  // not compact.
  controller().toggleMaximize(1);
  EXPECT_FALSE(m.tiles()->rows()[0].shown);
  EXPECT_EQ(m.tiles()->rows()[1].rect, QRectF(0, 0, 1, 1));
  EXPECT_FALSE(m.compact());
}

TEST_F(MultiScreenPageTest, PickerListsSearchesAndAssigns) {
  // Clearing the history makes the Recent filter start empty, so only what this test records shows
  // up there.
  world().library->entries.clear();
  auto& m = model();
  auto* picker = m.picker();
  QAbstractItemModelTester tester(picker, QAbstractItemModelTester::FailureReportingMode::Fatal);
  m.pickChannel(2);
  test::runTask(picker->loaded());
  EXPECT_EQ(picker->rowCount(), 6);
  // The search ignores the surrounding spaces and the letter case: "  C " matches channel c alone.
  picker->setSearchText(QStringLiteral("  C "));
  ASSERT_EQ(picker->rowCount(), 1);
  m.choosePicked(0);
  test::drainEvents();
  EXPECT_EQ(state().session.slot(2).channelId, "c");

  // Reopening the picker clears the search. The picker marks the slot's current channel, c, on row
  // 2.
  m.pickChannel(2);
  test::runTask(picker->loaded());
  EXPECT_TRUE(picker->searchText().isEmpty());
  EXPECT_TRUE(picker->data(picker->index(2), ChannelPickerModel::CurrentRole).toBool());
  // A movie goes into the history next to the channel c that was just chosen. Recent must list
  // only c.
  world().library->entries[{"p1", ContentRef{ContentType::movie, "m1"}}] = PlaybackEntry{
      "p1", ContentRef{ContentType::movie, "m1"}, UtcTime(std::chrono::milliseconds(1)), 0, 0, false};
  picker->setFilter(ChannelPickerModel::Filter::Recent);
  test::runTask(picker->loaded());
  ASSERT_EQ(picker->rowCount(), 1) << "channels only";
  EXPECT_EQ(picker->channelAt(0)->id, "c");
  world().setProfile("");
  // Passing through Favorites makes the following setFilter(Recent) a change, so the list loads
  // again. It loads without a profile and comes out empty.
  picker->setFilter(ChannelPickerModel::Filter::Favorites);
  picker->setFilter(ChannelPickerModel::Filter::Recent);
  test::runTask(picker->loaded());
  EXPECT_EQ(picker->rowCount(), 0) << "no profile, no history";
}

// A kids profile cannot pick a channel of a locked category: the picker
// leaves it out, by category too.
TEST_F(MultiScreenPageTest, PickerLeavesOutWhatTheParentalLocksHide) {
  // The second argument makes p1 a kids profile. With category "late" locked, channel f leaves the
  // list: six rows become five. Asking for "late" itself gives no rows at all.
  world().library->entries.clear();
  world().setProfile("p1", true);
  world().container->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    auto locked = s;
    locked.lockedCategoryIds = {"late"};
    return locked;
  });
  auto& m = model();
  auto* picker = m.picker();
  m.pickChannel(1);
  test::runTask(picker->loaded());
  EXPECT_EQ(picker->rowCount(), 5);
  for (int row = 0; row < picker->rowCount(); ++row) EXPECT_NE(picker->channelAt(row)->id, "f");
  picker->setCategoryId(QStringLiteral("late"));
  test::runTask(picker->loaded());
  EXPECT_EQ(picker->rowCount(), 0);

  // As a normal profile with default parental settings, the "late" category narrows the list to f
  // alone.
  world().setProfile("p1");
  world().container->notifier(parentalControlProvider).update([](const ParentalControlSettings&) {
    return ParentalControlSettings{};
  });
  m.pickChannel(1);
  picker->setCategoryId(QStringLiteral("late"));
  test::runTask(picker->loaded());
  ASSERT_EQ(picker->rowCount(), 1) << "the category choice narrows the list";
  EXPECT_EQ(picker->channelAt(0)->id, "f");
}

// Opened over live TV as a user opens it: the page has the keyboard at once,
// its drop-down and menus are in the app's dark theme and stay in the window.
TEST_F(MultiScreenPageTest, OpenedFromTheRouterItTakesDigitsAtOnceAndItsMenusStayDarkAndInside) {
  // Loads the whole app at 1280x800 on the route SetUp left, /multiscreen. Key_2 is sent without
  // any click, so the page must already have the keyboard.
  test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {1280, 800});
  ASSERT_NE(app.item, nullptr);
  KELV_WAIT_TRUE(app.find<QQuickItem>(QStringLiteral("multiscreenGrid")) != nullptr);
  KELV_WAIT_TRUE(state().restored);
  QTest::keyClick(&app.window, Qt::Key_2);
  KELV_WAIT_EQ(state().session.slotCount(), 2);

  // Reads a popup's background colour. It gives an invalid QColor when the popup has no background
  // item.
  const auto surface = [](QObject* popup) {
    auto* background = popup->property("background").value<QQuickItem*>();
    return background ? background->property("color").value<QColor>() : QColor();
  };
  auto* selector = app.find<QQuickItem>(QStringLiteral("layout-selector"));
  ASSERT_TRUE(app.click(selector));
  auto* list = selector->property("popup").value<QObject*>();
  KELV_WAIT_TRUE(list->property("opened").toBool());
  // Lightness below 0.3 counts as dark. The entry text above 0.6 counts as light.
  EXPECT_LT(surface(list).lightnessF(), 0.3) << "a dark drop-down";
  KELV_WAIT_TRUE(app.find<QQuickItem>(QStringLiteral("layout-3")) != nullptr);
  auto* entry = test::ScreenWindow::findIn(app.find<QQuickItem>(QStringLiteral("layout-3")),
                                           QStringLiteral("layoutEntryLabel"));
  ASSERT_NE(entry, nullptr);
  EXPECT_GT(entry->property("color").value<QColor>().lightnessF(), 0.6) << "with light text";
  EXPECT_TRUE(app.textsFit({QStringLiteral("layoutEntryLabel"), QStringLiteral("layoutLabel")}));
  auto* label = app.find<QQuickItem>(QStringLiteral("layoutLabel"));
  auto* arrow = selector->property("indicator").value<QQuickItem*>();
  ASSERT_NE(arrow, nullptr);
  // The layout count label and the combo box's indicator must not overlap in scene coordinates.
  EXPECT_FALSE(
      label->mapRectToScene(label->boundingRect()).intersects(arrow->mapRectToScene(arrow->boundingRect())))
      << "the count is not drawn under the arrow";
  app.grab(QStringLiteral("multiscreen-layouts"));
  ASSERT_TRUE(app.click(app.find<QQuickItem>(QStringLiteral("layout-3"))));
  // Choosing "layout-3" in the open list sets three slots.
  KELV_WAIT_EQ(state().session.slotCount(), 3);

  ASSERT_TRUE(app.click(QStringLiteral("multiscreen-more")));
  auto* more = app.find<QObject>(QStringLiteral("moreMenu"));
  ASSERT_NE(more, nullptr);
  KELV_WAIT_TRUE(more->property("opened").toBool());
  auto* menuSurface = more->property("background").value<QQuickItem*>();
  const QRectF onScreen =
      menuSurface->mapRectToScene(QRectF(0, 0, menuSurface->width(), menuSurface->height()));
  // The menu's right edge must stay within the 1280-pixel window.
  EXPECT_LE(onScreen.right(), 1280) << "the menu stays inside the window";
  EXPECT_LT(surface(more).lightnessF(), 0.3);
  app.grab(QStringLiteral("multiscreen-more"));

  // A click outside the menu only closes it: the empty tile under the
  // pointer asks for no channel.
  auto* empty = app.find<QQuickItem>(QStringLiteral("tile-2"));
  ASSERT_NE(empty, nullptr);
  test::clickCentre(app.window, *empty);
  KELV_WAIT_TRUE(!more->property("visible").toBool());
  test::drainEvents();
  auto* picker = app.find<QObject>(QStringLiteral("channelPicker"));
  EXPECT_TRUE(!picker || !picker->property("visible").toBool()) << "the click went on to the tile";
}

// Opened from the router, in English and Arabic: the keyboard is on the
// selected tile at once, ringed, so Return acts on it (an empty tile asks
// for a channel), and it comes back there when the picker closes.
TEST_F(MultiScreenPageTest, OpenedItStartsOnTheSelectedTileSoReturnActsAtOnce) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(*world().container, language);
    router().go(QStringLiteral("/live"));
    router().push(QStringLiteral("/multiscreen"));
    test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                           {1280, 800});
    KELV_WAIT_TRUE(state().restored);
    const QString selected = QStringLiteral("tile-%1").arg(state().session.selectedIndex());
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, selected));

    QTest::keyClick(&app.window, Qt::Key_Return);
    auto* picker = app.find<QObject>(QStringLiteral("channelPicker"));
    ASSERT_NE(picker, nullptr);
    KELV_WAIT_TRUE(picker->property("opened").toBool());
    // Escape closes the picker, and the keyboard must return to the same tile.
    QTest::keyClick(&app.window, Qt::Key_Escape);
    KELV_WAIT_TRUE(!picker->property("visible").toBool());
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, selected));
  }
  // The language is set on the shared container, so it is reset for the tests that follow.
  test::useLanguage(*world().container, "en");
}

// Loads the page on its own, without the app shell around it.
const QString kPageUrl =
    QStringLiteral("qrc:/qt/qml/Kelv/features/multiscreen/presentation/MultiScreenScreen.qml");

// Gives the object name of the item with active focus, or an empty string when nothing has it.
std::string focusName(const QQuickWindow& window) {
  const QQuickItem* focus = window.activeFocusItem();
  return focus ? focus->objectName().toStdString() : std::string();
}

// The selected frame is where the keyboard is, moved by Tab and Shift+Tab as
// by the arrows, and by a click on another tile's control: Enter acts on the
// tile the viewer sees marked.
TEST_F(MultiScreenPageTest, TheSelectedFrameFollowsTheKeyboard) {
  // Four slots with channels on tiles 1 and 3. Tiles 0 and 2 are empty.
  freshSession();
  assign(1, "b");
  assign(3, "d");
  controller().select(0);
  test::ScreenWindow page(*world().container, kPageUrl, {}, {1280, 800});
  KELV_WAIT_TRUE(state().restored);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("tile-0"))->hasActiveFocus());
  const auto press = [&page](Qt::Key key) { QTest::keyClick(&page.window, key); };

  // WHEN Tab and Shift+Tab go from tile to tile, THEN the frame goes along.
  press(Qt::Key_Tab);
  EXPECT_EQ(state().session.selectedIndex(), 1);
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("tile-1")));
  press(Qt::Key_Backtab);
  EXPECT_EQ(focusName(page.window), "tile-0");
  EXPECT_EQ(state().session.selectedIndex(), 0);

  // WHEN Tab walks the controls Enter showed on a tile, THEN the frame stays
  // on that tile until Tab leaves it.
  press(Qt::Key_Tab);
  // Ten minutes keeps the controls from hiding on their own during the walk. Return on a filled
  // tile shows its controls and focuses the mute button.
  page.find(QStringLiteral("tile-1"))->setProperty("controlsHideMs", 600000);
  press(Qt::Key_Return);
  ASSERT_EQ(focusName(page.window), "tile-mute");
  for (const char* control : {"tile-maximize", "tile-change", "tile-more"}) {
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(page.window), control);
    EXPECT_EQ(state().session.selectedIndex(), 1) << control;
  }
  // Tab past the last control, tile-more, leaves tile 1 and selects empty tile 2.
  press(Qt::Key_Tab);
  EXPECT_EQ(state().session.selectedIndex(), 2);
  ASSERT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("tile-2")));

  // THEN Enter asks for a channel for the tile marked.
  press(Qt::Key_Return);
  auto* picker = page.find(QStringLiteral("channelPicker"));
  KELV_WAIT_TRUE(picker->property("opened").toBool());
  test::runTask(model().picker()->loaded());
  // Return in the freshly loaded picker chooses its first row, channel a.
  press(Qt::Key_Return);
  KELV_WAIT_EQ(state().session.slot(2).channelId, std::optional<std::string>("a"));
  KELV_WAIT_TRUE(!picker->property("visible").toBool());

  // WHEN the mouse clicks the Mute button of another tile, THEN that tile is marked.
  auto* mute = qobject_cast<QQuickItem*>(
      test::ScreenWindow::findIn(page.find(QStringLiteral("tile-3")), QStringLiteral("tile-mute")));
  ASSERT_TRUE(page.click(mute));
  // The slot started muted, so the click unmutes it. It also selects tile 3.
  EXPECT_FALSE(state().session.slot(3).muted);
  EXPECT_EQ(state().session.selectedIndex(), 3);
}

// A remote's Back is Escape: it brings a maximised tile back into the layout
// before it leaves the page.
TEST_F(MultiScreenPageTest, BackAndEscapeRestoreAMaximisedTileBeforeLeaving) {
  freshSession();
  assign(1, "b");
  controller().select(0);
  test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {1280, 800});
  KELV_WAIT_TRUE(state().restored);
  KELV_WAIT_TRUE(app.find<QQuickItem>(QStringLiteral("tile-0"))->hasActiveFocus());
  // Right moves the keyboard to tile 1. The loop then maximises it once for Escape and once for
  // Back.
  QTest::keyClick(&app.window, Qt::Key_Right);
  for (const Qt::Key back : {Qt::Key_Escape, Qt::Key_Back}) {
    // GIVEN tile 1 maximised from its menu.
    QTest::keyClick(&app.window, Qt::Key_M);
    auto* menu = app.find(QStringLiteral("tileMenu"));
    KELV_WAIT_TRUE(menu->property("opened").toBool());
    ASSERT_EQ(focusName(app.window), "tile-menu-change");
    // A filled tile's menu runs change, mute, maximize, so two Downs land on maximize.
    QTest::keyClick(&app.window, Qt::Key_Down);
    QTest::keyClick(&app.window, Qt::Key_Down);
    ASSERT_EQ(focusName(app.window), "tile-menu-maximize");
    QTest::keyClick(&app.window, Qt::Key_Return);
    KELV_WAIT_EQ(state().maximizedIndex, std::optional<int>(1));
    KELV_WAIT_TRUE(!menu->property("visible").toBool());

    // WHEN Back is pressed, THEN the layout shows again on the same page.
    QTest::keyClick(&app.window, back);
    EXPECT_EQ(state().maximizedIndex, std::nullopt) << back;
    EXPECT_EQ(router().location(), QStringLiteral("/multiscreen")) << back;
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-1")));
  }
  // With nothing left to undo, Back pops the route to /live.
  QTest::keyClick(&app.window, Qt::Key_Back);
  EXPECT_EQ(router().location(), QStringLiteral("/live"));
}

// The arrows cross between the toolbar and the tiles and walk a tile's
// controls; passing the layout selector they never change the count.
TEST_F(MultiScreenPageTest, ArrowsCrossToolbarAndTilesAndWalkATilesControls) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(*world().container, language);
    freshSession();
    assign(0, "a");
    controller().select(0);
    test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                           {1280, 800});
    KELV_WAIT_TRUE(state().restored);
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-0")));
    const auto press = [&app](Qt::Key key) { QTest::keyClick(&app.window, key); };

    press(Qt::Key_Up);
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("multiscreen-back")));
    // The toolbar mirrors in Arabic, so moving onward from the back button to the layout selector
    // takes Left there.
    const Qt::Key onward =
        QString::fromLatin1(language) == QLatin1String("ar") ? Qt::Key_Left : Qt::Key_Right;
    press(onward);
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-selector")));
    // Up on the closed selector must not step the layout count.
    press(Qt::Key_Up);
    EXPECT_EQ(state().session.slotCount(), 4);
    EXPECT_EQ(focusName(app.window), "layout-selector");
    // Its list shows which count is the current one.
    press(Qt::Key_Return);
    auto* list = app.find(QStringLiteral("layout-selector"))->property("popup").value<QObject*>();
    KELV_WAIT_TRUE(list->property("opened").toBool());
    test::drainEvents();
    const QQuickItem* ring =
        test::findItem(app.find<QQuickItem>(QStringLiteral("layout-selector")), QStringLiteral("focusRing"));
    EXPECT_TRUE(!ring || !ring->isVisible()) << "no ring round the open list";
    EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-4")))
        << "the ring on the keys' entry";
    auto* current = app.find<QQuickItem>(QStringLiteral("layout-4"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(test::findItem(current, QStringLiteral("layoutEntryCheck"))->opacity(), 1.0);
    EXPECT_EQ(
        test::findItem(app.find<QQuickItem>(QStringLiteral("layout-3")), QStringLiteral("layoutEntryCheck"))
            ->opacity(),
        0.0);
    // The arrows move inside the open list, the count changes only by a choice.
    press(Qt::Key_Up);
    EXPECT_TRUE(list->property("visible").toBool());
    EXPECT_EQ(app.find(QStringLiteral("layout-selector"))->property("highlightedIndex").toInt(), 2);
    EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-3")));
    press(Qt::Key_Escape);
    KELV_WAIT_TRUE(!list->property("visible").toBool());
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-selector")));
    press(Qt::Key_Down);
    EXPECT_EQ(state().session.slotCount(), 4);
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-0")));
    // Up from the tile returns to the toolbar control that last had the keyboard, not to the back
    // button.
    press(Qt::Key_Up);
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-selector")))
        << "back to what had the keyboard in the toolbar";
    press(Qt::Key_Down);

    app.find(QStringLiteral("tile-0"))->setProperty("controlsHideMs", 600000);
    press(Qt::Key_Return);
    ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-mute")));
    // The controls also follow the reading direction: Left moves forward in Arabic.
    const Qt::Key forward =
        QString::fromLatin1(language) == QLatin1String("ar") ? Qt::Key_Left : Qt::Key_Right;
    const Qt::Key backward = forward == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    for (const char* control : {"tile-maximize", "tile-change", "tile-more"}) {
      press(forward);
      EXPECT_TRUE(test::keyboardOnDrawn(app.window, QString::fromLatin1(control)));
      EXPECT_EQ(state().session.selectedIndex(), 0) << control;
    }
    press(backward);
    EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-change")));

    // The list a click opened: the first key in it rings the entry it moves
    // to (from the entry under the pointer, where the platform hovers), and
    // the keys used in it ring the button once it closes.
    test::clickCentre(app.window, *app.find<QQuickItem>(QStringLiteral("layout-selector")));
    KELV_WAIT_TRUE(list->property("opened").toBool());
    press(Qt::Key_Down);
    EXPECT_TRUE(test::focusRingDrawn(app.window)) << "on the entry Down went to";
    press(Qt::Key_Escape);
    KELV_WAIT_TRUE(!list->property("visible").toBool());
    EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-selector")));
    EXPECT_EQ(state().session.slotCount(), 4);
  }
  test::useLanguage(*world().container, "en");
}

// The many-streams notice, opened by a choice in the layout list, gives the
// keyboard back to the list's button, not to a tile.
TEST_F(MultiScreenPageTest, TheManyStreamsNoticeGivesTheKeyboardBackToTheLayoutButton) {
  // Three slots, so the list opens highlighting entry 2. Two Downs reach entry 4, five screens,
  // and Return chooses it. That opens the many-streams notice, because the setting is still false.
  freshSession(3);
  assign(0, "a");
  test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {1280, 800});
  KELV_WAIT_TRUE(state().restored);
  ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-0")));
  const auto press = [&app](Qt::Key key) { QTest::keyClick(&app.window, key); };
  press(Qt::Key_Up);
  press(Qt::Key_Right);
  ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-selector")));
  press(Qt::Key_Return);
  auto* list = app.find(QStringLiteral("layout-selector"))->property("popup").value<QObject*>();
  KELV_WAIT_TRUE(list->property("opened").toBool());
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  EXPECT_EQ(state().session.slotCount(), 5);
  auto* notice = app.find(QStringLiteral("bandwidthWarning"));
  KELV_WAIT_TRUE(notice->property("opened").toBool());
  // The notice's button takes the keyboard. Return on it closes the notice, and the keyboard goes
  // back to the selector.
  ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("bandwidthUnderstood")));
  press(Qt::Key_Return);
  KELV_WAIT_TRUE(!notice->property("visible").toBool());
  EXPECT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("layout-selector")));
  EXPECT_EQ(state().session.selectedIndex(), 0);
}

// A right click opens the tile menu at the pointer, with no ring until a key.
TEST_F(MultiScreenPageTest, ARightClickOpensThePopupMenuUnringed) {
  // Two slots, with tile 1 filled, so its menu is the full one.
  freshSession(2);
  assign(1, "b");
  test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {1280, 800});
  KELV_WAIT_TRUE(state().restored);
  auto* tile = app.find<QQuickItem>(QStringLiteral("tile-1"));
  const QPoint centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
  QTest::mouseClick(&app.window, Qt::RightButton, {}, centre);
  auto* menu = app.find(QStringLiteral("tileMenuPopup"));
  KELV_WAIT_TRUE(menu->property("opened").toBool());
  const QQuickItem* focus = app.window.activeFocusItem();
  // The keyboard is inside the menu, on one of its "tile-menu-" items, but no ring is drawn until
  // the first key.
  EXPECT_TRUE(focus && focus->objectName().startsWith(QStringLiteral("tile-menu-")));
  EXPECT_FALSE(test::focusRingDrawn(app.window));
  QTest::keyClick(&app.window, Qt::Key_Down);
  EXPECT_TRUE(test::focusRingDrawn(app.window)) << "a key shows it";
  QTest::keyClick(&app.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!menu->property("visible").toBool());
}

// M opens the tile menu as a sheet: a pointer resting where its last rows
// come takes nothing from the keyboard, and the picker its first row opens
// keeps the keyboard until Escape brings it back to the tile.
TEST_F(MultiScreenPageTest, TheMenuKeysOpenIgnoresARestingPointerAndItsPickerKeepsTheKeyboard) {
  freshSession(2);
  assign(0, "a");
  assign(1, "b");
  controller().select(0);
  test::ScreenWindow app(*world().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                         {900, 600});
  KELV_WAIT_TRUE(state().restored);
  ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-0")));
  QTest::mouseMove(&app.window, QPoint(450, 590));

  QTest::keyClick(&app.window, Qt::Key_M);
  auto* menu = app.find(QStringLiteral("tileMenu"));
  KELV_WAIT_TRUE(menu->property("opened").toBool());
  // The sheet opens on its first row, change, no matter where the pointer is.
  ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-menu-change")));

  QTest::keyClick(&app.window, Qt::Key_Return);
  auto* picker = app.find(QStringLiteral("channelPicker"));
  KELV_WAIT_TRUE(picker->property("opened").toBool());
  KELV_WAIT_TRUE(!menu->property("visible").toBool());
  test::drainEvents();
  // Slot 0 still has its channel, so the row under the pointer (close) was not triggered.
  EXPECT_TRUE(state().session.slot(0).channelId) << "the menu's last row, under the pointer, was not chosen";
  auto* list = app.find<QQuickItem>(QStringLiteral("pickerList"));
  ASSERT_NE(list, nullptr);
  const QQuickItem* focus = app.window.activeFocusItem();
  EXPECT_TRUE(focus && (focus == list || list->isAncestorOf(focus))) << focusName(app.window);

  QTest::keyClick(&app.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!picker->property("visible").toBool());
  EXPECT_EQ(router().location(), QStringLiteral("/multiscreen"));
  // Escape closes the picker but stays on the page. The keyboard returns to tile 0.
  ASSERT_TRUE(test::keyboardOnDrawn(app.window, QStringLiteral("tile-0")));
}

// The name chip and the controls stand at the tile's start edge (the right
// in Arabic), the mute badge at its end; the tiles keep their places.
TEST_F(MultiScreenPageTest, TheNameAndTheControlsStandAtTheStartEdge) {
  // Each case combines a language, a window size and a screen count. The 8-screen cases make the
  // tiles compact.
  struct Case {
    const char* language;
    QSize size;
    int screens;
  } cases[] = {{"en", {1280, 800}, 4},
               {"ar", {1280, 800}, 4},
               {"ar", {900, 600}, 4},
               {"en", {900, 600}, 8},
               {"ar", {900, 600}, 8}};
  for (const Case& c : cases) {
    const QString where =
        QStringLiteral("%1-%2x%3-%4").arg(c.language).arg(c.size.width()).arg(c.size.height()).arg(c.screens);
    SCOPED_TRACE(where.toStdString());
    test::useLanguage(*world().container, c.language);
    freshSession(c.screens);
    assign(0, "a");
    test::ScreenWindow page(*world().container, kPageUrl, {}, c.size);
    KELV_WAIT_TRUE(state().restored);
    auto* tile = page.find<QQuickItem>(QStringLiteral("tile-0"));
    KELV_WAIT_TRUE(tile->hasActiveFocus());
    tile->setProperty("controlsHideMs", 600000);
    QTest::keyClick(&page.window, Qt::Key_Return);
    ASSERT_TRUE(tile->property("controlsVisible").toBool());
    // Waits for polish so anchors and layouts are settled before positions are measured.
    QQuickTest::qWaitForPolish(&page.window);

    const bool rightToLeft = std::string_view(c.language) == "ar";
    const QRectF box = tile->mapRectToScene(tile->boundingRect());
    // Measures the gap from the tile's start edge: from the right in Arabic, from the left
    // otherwise. fromEnd below measures the opposite way.
    const auto fromStart = [&](const char* name) {
      auto* item = qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(tile, QString::fromLatin1(name)));
      const QRectF drawn = item ? item->mapRectToScene(item->boundingRect()) : QRectF();
      return rightToLeft ? box.right() - drawn.right() : drawn.left() - box.left();
    };
    const auto fromEnd = [&](const char* name) {
      auto* item = qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(tile, QString::fromLatin1(name)));
      const QRectF drawn = item ? item->mapRectToScene(item->boundingRect()) : QRectF();
      return rightToLeft ? drawn.left() - box.left() : box.right() - drawn.right();
    };
    const bool compact = tile->property("compact").toBool();
    EXPECT_EQ(compact, c.screens == 8);
    // Expected gaps, each within 1 pixel: name chip 6; control row 8, or 4 when compact; audio
    // indicator 6 from the end edge.
    EXPECT_NEAR(fromStart("nameChip"), 6, 1);
    EXPECT_NEAR(fromStart("tileControlRow"), compact ? 4 : 8, 1);
    EXPECT_NEAR(fromEnd("audioIndicator"), 6, 1);
    // Tile 0 stays left of tile 1 even in Arabic, because the grid itself is not mirrored.
    EXPECT_LT(box.left(), page.find<QQuickItem>(QStringLiteral("tile-1"))->mapToScene(QPointF()).x())
        << "tiles stand left to right";
    page.grab(QStringLiteral("multiscreen-tile-") + where);
  }
  test::useLanguage(*world().container, "en");
}

// Down from the picker's search goes to the first channel it found, also
// when the keyboard was further down the list before the search was clicked.
TEST_F(MultiScreenPageTest, DownFromThePickersSearchGoesToTheFirstChannelFound) {
  freshSession();
  test::ScreenWindow page(*world().container, kPageUrl, {}, {1280, 800});
  ASSERT_NO_FATAL_FAILURE(openPicker(page));
  auto* list = page.find<QQuickItem>(QStringLiteral("pickerList"));
  // Two Downs from the first channel reach picker-c. The click in the search must not let the list
  // resume from there.
  QTest::keyClick(&page.window, Qt::Key_Down);
  QTest::keyClick(&page.window, Qt::Key_Down);
  ASSERT_EQ(focusName(page.window), "picker-c");

  ASSERT_TRUE(page.click(QStringLiteral("picker-search")));
  QTest::keyClick(&page.window, 'e');
  KELV_WAIT_EQ(list->property("count").toInt(), 1);
  // After 'e' leaves one result, Down from the search goes to that first result, picker-e.
  QTest::keyClick(&page.window, Qt::Key_Down);
  EXPECT_EQ(focusName(page.window), "picker-e");
  QTest::keyClick(&page.window, Qt::Key_Return);
  KELV_WAIT_EQ(state().session.slot(0).channelId, std::optional<std::string>("e"));
}

// The picker's parts stand in one column for Up and Down; the filters go by
// Left and Right in the reading direction.
TEST_F(MultiScreenPageTest, UpAndDownGoThroughThePickersPartsInTheirOrder) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(*world().container, language);
    freshSession();
    test::ScreenWindow page(*world().container, kPageUrl, {}, {1280, 800});
    ASSERT_NO_FATAL_FAILURE(openPicker(page));
    ASSERT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("picker-a")));
    const Qt::Key forward =
        QString::fromLatin1(language) == QLatin1String("ar") ? Qt::Key_Left : Qt::Key_Right;
    // The walk fixes the column order: search, filters, category, list. Up from the category
    // always lands on filter-0, even after filter-1 was visited. Down from the search skips to the
    // first channel.
    const std::vector<std::pair<Qt::Key, const char*>> walk{
        {Qt::Key_Up, "picker-category"},   {Qt::Key_Up, "picker-filter-0"}, {forward, "picker-filter-1"},
        {Qt::Key_Down, "picker-category"}, {Qt::Key_Down, "picker-a"},      {Qt::Key_Up, "picker-category"},
        {Qt::Key_Up, "picker-filter-0"},   {Qt::Key_Up, "picker-search"},   {Qt::Key_Down, "picker-a"}};
    for (const auto& [key, lands] : walk) {
      QTest::keyClick(&page.window, key);
      EXPECT_EQ(focusName(page.window), lands) << QTest::toString(key);
    }
  }
  test::useLanguage(*world().container, "en");
}

// Controls that hide under the keyboard give it back to their tile, ringed,
// where Enter shows them again; the pointer showing them leaves it there.
TEST_F(MultiScreenPageTest, ControlsThatHideGiveTheKeyboardBackToTheirTile) {
  freshSession();
  assign(0, "a");
  controller().select(0);
  test::ScreenWindow page(*world().container, kPageUrl, {}, {1280, 800});
  KELV_WAIT_TRUE(state().restored);
  auto* tile = page.find<QQuickItem>(QStringLiteral("tile-0"));
  // 300 ms makes the controls hide quickly. When they hide, the keyboard returns from the mute
  // button to its ringed tile.
  tile->setProperty("controlsHideMs", 300);
  QTest::keyClick(&page.window, Qt::Key_Return);
  ASSERT_EQ(focusName(page.window), "tile-mute");
  KELV_WAIT_TRUE(!tile->property("controlsVisible").toBool());
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("tile-0")));
  EXPECT_EQ(focusName(page.window), "tile-0");

  // The hide delay is lengthened before hovering, so the controls the pointer shows stay up while
  // the keys are checked.
  tile->setProperty("controlsHideMs", 600000);
  QTest::mouseMove(&page.window, tile->mapToScene(QPointF(tile->width() / 2, 20)).toPoint());
  ASSERT_TRUE(tile->property("controlsVisible").toBool());
  EXPECT_EQ(focusName(page.window), "tile-0") << "the pointer moved the keyboard";
  // With the controls showing, Enter on the tile hides them. The next Enter shows them again and
  // focuses mute.
  QTest::keyClick(&page.window, Qt::Key_Return);
  ASSERT_FALSE(tile->property("controlsVisible").toBool()) << "Enter on the tile hides them";
  QTest::keyClick(&page.window, Qt::Key_Return);
  EXPECT_TRUE(tile->property("controlsVisible").toBool());
  EXPECT_EQ(focusName(page.window), "tile-mute");
}

// Each text of the entry lies inside the window and inside its own box.
::testing::AssertionResult entryInsideWindow(const QQuickWindow& window, QQuickItem* entry) {
  // A null entry fails. Otherwise the entry's item tree is walked breadth-first.
  if (!entry) return ::testing::AssertionFailure() << "no entry";
  QList<QQuickItem*> items{entry};
  while (!items.isEmpty()) {
    QQuickItem* item = items.takeFirst();
    items.append(item->childItems());
    const QString text = item->property("text").toString();
    // Only visible items with a contentWidth property and non-empty text are checked, in effect
    // the text items.
    if (!item->isVisible() || !item->property("contentWidth").isValid() || text.isEmpty()) continue;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Fails when the text is more than 1 pixel wider than its item, or when the item crosses the
    // left or right edge of the window.
    if (item->property("contentWidth").toReal() > item->width() + 1 || box.left() < 0 ||
        box.right() > window.width()) {
      return ::testing::AssertionFailure()
             << "\"" << text.toStdString() << "\" runs from " << box.left() << " to " << box.right() << " ("
             << item->property("contentWidth").toReal() << " px of text in " << item->width() << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(MultiScreenPageTest, ToolbarMenusKeepTheirEntriesInsideTheWindow) {
  for (const char* language : {"en", "ar"}) {
    test::useLanguage(*world().container, language);
    // Each language is checked at a wide and a narrow window. A new page is built for each size.
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      test::ScreenWindow page(
          *world().container,
          QStringLiteral("qrc:/qt/qml/Kelv/features/multiscreen/presentation/MultiScreenScreen.qml"), {},
          size);
      KELV_WAIT_TRUE(state().restored);
      const std::string where = std::string(language) + " " + std::to_string(size.width());
      struct Menu {
        const char* button;
        const char* menu;
        std::vector<const char*> entries;
      };
      for (const Menu& m :
           {Menu{"multiscreen-more", "moreMenu", {"muteAll", "single", "multiple", "remember"}},
            Menu{"quality-menu", "qualityMenu", {"qualityHint", "quality-0", "quality-3"}}}) {
        ASSERT_TRUE(page.click(QString::fromLatin1(m.button))) << where;
        auto* menu = page.find(QString::fromLatin1(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        KELV_WAIT_TRUE(menu->property("opened").toBool());
        for (const char* entry : m.entries) {
          EXPECT_TRUE(entryInsideWindow(page.window, page.find<QQuickItem>(QString::fromLatin1(entry))))
              << where << " " << entry;
        }
        page.grab(QStringLiteral("multiscreen-%1-%2-%3x%4")
                      .arg(QLatin1String(m.menu), QLatin1String(language))
                      .arg(size.width())
                      .arg(size.height()));
        // Escape closes each menu before the next one opens, so only one popup is checked at a
        // time.
        QTest::keyClick(&page.window, Qt::Key_Escape);
        KELV_WAIT_TRUE(!menu->property("visible").toBool());
      }
    }
  }
  test::useLanguage(*world().container, "en");
}

// The page in its own window, driven with real key events.
class MultiScreenQmlTest : public MultiScreenPageTest {
 protected:
  // Builds the page with its own engine and window rather than the shared helper. The import path
  // and the container are set before the component is created, so the QML resolves the app's
  // modules and providers. The page gets focus and the window's size, so keys and widths act on
  // it.
  void SetUp() override {
    MultiScreenPageTest::SetUp();
    addAppModuleImportPath(engine);
    state::setQmlContainer(engine, *world().container);
    window.resize(1280, 800);
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/multiscreen/presentation/MultiScreenScreen.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    root.reset(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    page = qobject_cast<QQuickItem*>(root.get());
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    page->forceActiveFocus();
    // vm is the view model the QML page made. It is not the fixture's model(), but both share the
    // controller state.
    pageModel = root->property("vm").value<MultiScreenViewModel*>();
    ASSERT_NE(pageModel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return state().restored; }));
  }
  void TearDown() override {
    // The page and its view model are deleted before the base TearDown drains events.
    root.reset();
    MultiScreenPageTest::TearDown();
  }

  // Searches the item tree too: Repeater delegates and popup contents are not
  // QObject children of the page.
  template <class T = QQuickItem>
  T* find(const QString& name) const {
    // findChild looks for QObject children first. The item-tree walk then covers delegates and
    // popup contents.
    if (auto* found = root->findChild<T*>(name)) return found;
    return qobject_cast<T*>(findItem(window.contentItem(), name));
  }
  bool shown(const QString& name) const {
    auto* item = find(name);
    return item && item->isVisible();
  }
  // Sends a press and release of the given key to the window, which routes it to the focused item.
  void key(int k) { QTest::keyClick(&window, static_cast<Qt::Key>(k)); }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QQuickItem* page = nullptr;
  MultiScreenViewModel* pageModel = nullptr;
};

// Master volume shows only in multiple-audio mode. Below 700 pixels the title, the audio mode and
// master volume hide, and the layout label shortens to the bare count.
TEST_F(MultiScreenQmlTest, ToolbarShowsWideControlsFromSevenHundredPixels) {
  EXPECT_TRUE(shown(QStringLiteral("multiscreenTitle")));
  EXPECT_TRUE(shown(QStringLiteral("audio-mode")));
  EXPECT_FALSE(shown(QStringLiteral("master-volume"))) << "single audio mode";
  pageModel->setMultipleAudio(true);
  EXPECT_TRUE(shown(QStringLiteral("master-volume")));
  page->setWidth(699);
  EXPECT_FALSE(shown(QStringLiteral("multiscreenTitle")));
  EXPECT_FALSE(shown(QStringLiteral("audio-mode")));
  EXPECT_FALSE(shown(QStringLiteral("master-volume")));
  EXPECT_EQ(find(QStringLiteral("layoutLabel"))->property("text").toString(), QStringLiteral("4"));
  page->setWidth(700);
  EXPECT_EQ(find(QStringLiteral("layoutLabel"))->property("text").toString(), QStringLiteral("4 screens"));
}

// Key_5 raises the notice. Space presses its focused button, which closes it without storing
// "don't ask again".
TEST_F(MultiScreenQmlTest, DigitKeyChangesLayoutAndWarningClosesWithItsButton) {
  key(Qt::Key_5);
  EXPECT_EQ(pageModel->slotCount(), 5);
  auto* dialog = find<QObject>(QStringLiteral("bandwidthWarning"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }));
  key(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }));
  EXPECT_FALSE(pageModel->bandwidthWarningVisible());
  EXPECT_FALSE(world().container->read(settingsProvider).multiScreenBandwidthWarningShown);
}

// Right from tile 0 selects tile 1 and gives it the focus. Return on the empty tile opens the
// picker.
TEST_F(MultiScreenQmlTest, KeyboardPicksAChannelForTheSelectedTile) {
  auto* tile = find(QStringLiteral("tile-0"));
  ASSERT_NE(tile, nullptr);
  tile->forceActiveFocus();
  key(Qt::Key_Right);
  EXPECT_EQ(pageModel->selectedIndex(), 1);
  ASSERT_TRUE(find(QStringLiteral("tile-1"))->hasActiveFocus());
  key(Qt::Key_Return);
  auto* picker = find<QObject>(QStringLiteral("channelPicker"));
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->property("opened").toBool(); }));
  test::runTask(pageModel->picker()->loaded());
  // Up past the category and the filters to the search.
  for (int i = 0; i < 3; ++i) key(Qt::Key_Up);
  // Three Ups reach the search. Typing 'd' leaves one row; Down and Return assign it to slot 1.
  QTest::keyClick(&window, 'd');
  EXPECT_EQ(pageModel->picker()->rowCount(), 1);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return state().session.slot(1).channelId == std::optional<std::string>("d"); }));
  // Closed once its closing transition has run; the tile then has the focus again.
  ASSERT_TRUE(QTest::qWaitFor([picker] { return !picker->property("visible").toBool(); }));
  test::drainEvents();
  auto* controls = findItem(find(QStringLiteral("tile-1")), QStringLiteral("tileControls"));
  // Hidden controls stay laid out, transparent and out of reach.
  const auto shown = [controls] {
    return controls->isVisible() && controls->opacity() > 0 && controls->isEnabled();
  };
  EXPECT_FALSE(shown());
  key(Qt::Key_Return);
  EXPECT_TRUE(shown()) << "Enter on an occupied tile shows its controls";
  const bool muted = state().session.slot(1).muted;
  // The controls open on the mute button, so this Return toggles mute and the controls stay up.
  key(Qt::Key_Return);
  EXPECT_NE(state().session.slot(1).muted, muted) << "Enter on the mute button it focused acts on it";
  EXPECT_TRUE(shown());
  // They hide on their own; the name shows again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 60000));
  auto* chip = findItem(find(QStringLiteral("tile-1")), QStringLiteral("nameChip"));
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(chip->isVisible());
  EXPECT_FALSE(findItem(find(QStringLiteral("tile-0")), QStringLiteral("nameChip"))->isVisible());
}

// The tiles stand left to right in a right-to-left window too: the arrows
// go to the tile on their side.
TEST_F(MultiScreenQmlTest, ArrowsGoToTheTileOnTheirSideInRightToLeft) {
  // As the stage mirrors the window in Arabic.
  QQmlProperty(page, QStringLiteral("LayoutMirroring.enabled"), qmlContext(page)).write(true);
  QQmlProperty(page, QStringLiteral("LayoutMirroring.childrenInherit"), qmlContext(page)).write(true);
  // Mirroring is set on the page and inherited by its children. The tiles must still run left to
  // right, and each arrow follows its screen side.
  auto* left = find(QStringLiteral("tile-0"));
  auto* right = find(QStringLiteral("tile-1"));
  ASSERT_TRUE(left && right);
  ASSERT_LT(left->mapToScene(QPointF()).x(), right->mapToScene(QPointF()).x());
  ASSERT_EQ(pageModel->selectedIndex(), 0);
  key(Qt::Key_Right);
  EXPECT_EQ(pageModel->selectedIndex(), 1);
  EXPECT_TRUE(right->hasActiveFocus());
  key(Qt::Key_Left);
  EXPECT_EQ(pageModel->selectedIndex(), 0);
  EXPECT_TRUE(left->hasActiveFocus());
}

TEST_F(MultiScreenQmlTest, DraggingATileOntoAnotherSwapsThem) {
  assign(0, "a");
  auto* from = find(QStringLiteral("tile-0"));
  auto* to = find(QStringLiteral("tile-3"));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  // Moves in ten steps with a 10 ms delay each, so the drag passes its start threshold and the
  // target tile sees the drop.
  const QPoint start = from->mapToScene(QPointF(from->width() / 2, from->height() / 2)).toPoint();
  const QPoint end = to->mapToScene(QPointF(to->width() / 2, to->height() / 2)).toPoint();
  QTest::mousePress(&window, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(&window, start + (end - start) * step / 10, 10);
  }
  QTest::mouseRelease(&window, Qt::LeftButton, {}, end, 10);
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return state().session.slot(3).channelId == std::optional<std::string>("a"); }));
  // Slot 3 was empty, so the drop leaves slot 0 empty.
  EXPECT_FALSE(state().session.slot(0).channelId);
}

TEST_F(MultiScreenQmlTest, MenuKeyOpensTheTileMenuAndLayoutSelectorListsEightLayouts) {
  find(QStringLiteral("tile-0"))->forceActiveFocus();
  key(Qt::Key_M);
  auto* menu = find<QObject>(QStringLiteral("tileMenu"));
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }));
  // The menu is closed directly so the selector test starts with no popup open.
  QMetaObject::invokeMethod(menu, "close");

  auto* selector = find(QStringLiteral("layout-selector"));
  ASSERT_NE(selector, nullptr);
  auto* popup = selector->property("popup").value<QObject*>();
  QMetaObject::invokeMethod(popup, "open");
  ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }));
  // The list's delegates exist only once the popup has opened, so the test waits for "layout-2".
  ASSERT_TRUE(QTest::qWaitFor([this] { return find(QStringLiteral("layout-2")) != nullptr; }));
  // activated(1) stands for choosing entry 1. Entry index is count minus one, so that is two
  // screens.
  QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, 1));
  EXPECT_EQ(pageModel->slotCount(), 2);
}

}  // namespace
}  // namespace kelv
