/*
 * Exercises the announcement views in QML: the bell with its unread badge, the notifications list
 * and its dialog, the pop-up host for new in-app announcements, and the same pieces inside the app
 * shell, by mouse and by keyboard in English and Arabic. A process fixture builds one container
 * that every test shares, with a scripted source whose next fetch result the test sets, an
 * in-memory settings store and a router starting at /home. Read and popped ids therefore carry
 * across tests. Each test loads QML into its own window, publishes a list through show(), which
 * sets the source and waits for a controller refresh, then drives the view and checks controller
 * state and the router's location.
 */
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/announcements/application/announcement_providers.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/announcements/presentation/announcement_popup_host_model.h"
#include "features/announcements/presentation/announcement_texts.h"
#include "features/announcements/presentation/announcements_view_model.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"
#include "support/process_fixture.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace kelv {
namespace {

using test::findItem;

// Answers each fetch with the list set last.
class ScriptedSource final : public AnnouncementSource {
 public:
  // Counts calls so a test can check how many fetches a refresh or key press caused.
  QCoro::Task<std::optional<std::vector<Announcement>>> fetch(std::string, std::string,
                                                              std::string) override {
    ++calls;
    co_return next;
  }
  // Starts as an engaged, empty list.
  std::optional<std::vector<Announcement>> next = std::vector<Announcement>{};
  int calls = 0;
};

// Odd ids get a body and even ids none; all share one creation time.
Announcement announcement(std::int64_t id, AnnouncementKind kind = AnnouncementKind::inApp,
                          std::string url = {}) {
  Announcement a;
  a.id = id;
  a.title = "Title " + std::to_string(id);
  a.body = id % 2 ? "Body" : "";
  a.kind = kind;
  if (!url.empty()) a.url = url;
  a.createdAt = UtcTime{std::chrono::milliseconds{1714557600000}};
  return a;
}

// Polls for up to 5 s while processing events.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

// One container for the whole process.
struct App {
  // The router starts at /home, and its lambda answers nullopt for every path.
  App()
      : container(std::vector<state::Override>{
            settingsStoreProvider.overrideWithValue(SettingsStore::inMemory()),
            announcementSourceProvider.overrideWithValue(source),
            routerProvider.overrideWithValue(std::make_shared<AppRouter>(
                QStringLiteral("/home"), [](const QString&) { return std::nullopt; })),
        }) {}

  std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
  state::Container container;
};

// Installing at static initialisation registers App with the fixture, so every test uses one
// container for the whole process.
[[maybe_unused]] const bool kInstalled = test::ProcessFixture<App>::install();

class AnnouncementViewsTest : public ::testing::Test {
 protected:
  // The container outlives each test, so language, import path, router location and the published
  // list are reset here first.
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    addAppModuleImportPath(engine);
    state::setQmlContainer(engine, container());
    router().go(QStringLiteral("/home"));
    show({});
  }

  // Publishes `items` as the fetched list; everything starts unread and not popped.
  void show(std::vector<Announcement> items) {
    source().next = std::move(items);
    test::runTask(controller().refresh());
  }

  // Accessors into the process-wide App.
  static state::Container& container() { return test::ProcessFixture<App>::get().container; }
  static ScriptedSource& source() { return *test::ProcessFixture<App>::get().source; }
  static AnnouncementsController& controller() { return container().notifier(announcementsProvider); }
  static const AnnouncementsState& state() { return container().read(announcementsProvider); }
  static AppRouter& router() { return *container().read(routerProvider); }

  // Builds the named presentation component, parents it to the window's content item and gives it
  // focus; because it ASSERTs inside, callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void load(const char* file) {
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/announcements/presentation/") + QLatin1String(file)));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    root.reset(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(root.get());
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    window.resize(900, 700);
    window.show();
    item->forceActiveFocus();
    QCoreApplication::processEvents();
  }

  // Searches visual children too: list delegates have no object parent.
  QQuickItem* find(const QString& name) const {
    if (auto* child = root->findChild<QQuickItem*>(name)) return child;
    return findItem(qobject_cast<QQuickItem*>(root.get()), name);
  }
  QObject* dialog(std::int64_t id) const {
    // Dialogs are found by an object name that carries the announcement id.
    return root->findChild<QObject*>(QStringLiteral("announcement-dialog-%1").arg(id));
  }
  static bool isOpen(QObject* popup) { return popup && popup->property("opened").toBool(); }
  static void click(QObject* button) {
    ASSERT_NE(button, nullptr);
    // Invokes `clicked` by name, with no pointer event.
    QMetaObject::invokeMethod(button, "clicked");
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
};

TEST(AnnouncementTextsTest, TheBadgeStopsAtNine) {
  // Counts above nine show as "9+"; push and both share a glyph that differs from inApp's.
  EXPECT_EQ(unreadBadgeText(9), "9");
  EXPECT_EQ(unreadBadgeText(12), "9+");
  EXPECT_EQ(announcementKindGlyph(AnnouncementKind::push), announcementKindGlyph(AnnouncementKind::both));
  EXPECT_NE(announcementKindGlyph(AnnouncementKind::inApp), announcementKindGlyph(AnnouncementKind::push));
}

TEST_F(AnnouncementViewsTest, TheBellCountsUnreadAndOpensTheScreen) {
  ASSERT_NO_FATAL_FAILURE(load("AnnouncementBell.qml"));
  auto* badge = find(QStringLiteral("announcement-badge"));
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(root->property("visible").toBool());  // a source exists, the list is empty
  EXPECT_FALSE(badge->isVisible());
  // Keeps the empty bell's text, to check later that unread announcements change it.
  const QString emptyBell = root->property("text").toString();

  std::vector<Announcement> twelve;
  for (int id = 12; id >= 1; --id) twelve.push_back(announcement(id));
  show(twelve);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(find(QStringLiteral("announcement-badge-label"))->property("text").toString(), "9+");
  EXPECT_NE(root->property("text").toString(), emptyBell);
  // Reading three of twelve leaves nine, shown without the plus.
  for (int id = 10; id <= 12; ++id) controller().markRead(id);
  EXPECT_EQ(find(QStringLiteral("announcement-badge-label"))->property("text").toString(), "9");

  static_cast<QQuickItem*>(root.get())->forceActiveFocus();
  // Space on the focused bell navigates to /notifications.
  QTest::keyClick(&window, Qt::Key_Space);
  EXPECT_EQ(router().location(), "/notifications");
}

TEST_F(AnnouncementViewsTest, TheListMarksReadOpensTheDialogAndMarksAll) {
  show({announcement(3, AnnouncementKind::push),
        announcement(2, AnnouncementKind::inApp, "https://example.org"), announcement(1)});
  ASSERT_NO_FATAL_FAILURE(load("NotificationsScreen.qml"));
  auto* model = root->property("viewModel").value<AnnouncementsViewModel*>();
  ASSERT_NE(model, nullptr);
  // The tester checks the items model's consistency for the rest of the test and reports problems
  // as warnings.
  QAbstractItemModelTester tester(model->items(), QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(model->items()->rowCount(), 3);
  EXPECT_FALSE(find(QStringLiteral("notifications-empty"))->isVisible());
  auto* markAll = find(QStringLiteral("notifications-mark-all"));
  ASSERT_NE(markAll, nullptr);
  EXPECT_TRUE(markAll->isVisible());

  auto* row = find(QStringLiteral("announcement-2"));
  ASSERT_NE(row, nullptr);
  // Clicking a row marks it read and opens its dialog; the link shows because announcement 2 has a
  // url.
  click(row);
  EXPECT_TRUE(state().readIds.count(2));
  auto* opened = dialog(2);
  ASSERT_TRUE(waitFor([&] { return isOpen(opened); }));
  EXPECT_TRUE(find(QStringLiteral("announcement-dialog-link"))->isVisible());
  // The dialog's close button takes focus, so Space closes it.
  ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("announcement-dialog-close"))->hasActiveFocus(); }));
  QTest::keyClick(&window, Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return !isOpen(opened); }));

  // Mark all clears the unread count and hides both itself and every unread dot.
  click(markAll);
  EXPECT_EQ(state().unreadCount(), 0);
  EXPECT_FALSE(markAll->isVisible());
  for (auto* dot : root->findChildren<QQuickItem*>(QStringLiteral("unread-dot")))
    EXPECT_FALSE(dot->isVisible());
}

TEST_F(AnnouncementViewsTest, TheEmptyScreenRefreshesAndBackGoesHome) {
  ASSERT_NO_FATAL_FAILURE(load("NotificationsScreen.qml"));
  auto* model = root->property("viewModel").value<AnnouncementsViewModel*>();
  EXPECT_TRUE(find(QStringLiteral("notifications-empty"))->isVisible());
  // The shared source has been fetched by earlier tests, so only the change in its count is
  // checked.
  const int calls = source().calls;

  source().next = std::vector<Announcement>{announcement(5)};
  // F5 starts a refresh, which fetches exactly once more.
  QTest::keyClick(&window, Qt::Key_F5);
  ASSERT_TRUE(waitFor([&] { return !model->refreshing(); }));
  EXPECT_EQ(source().calls, calls + 1);
  EXPECT_FALSE(find(QStringLiteral("notifications-empty"))->isVisible());
  EXPECT_EQ(model->items()->rowCount(), 1);

  // From a location reached with go(), back lands on /home; after two pushes, back returns to the
  // location pushed before /settings.
  router().go(QStringLiteral("/notifications"));
  click(find(QStringLiteral("notifications-back")));
  EXPECT_EQ(router().location(), "/home");
  router().push(QStringLiteral("/notifications"));
  router().push(QStringLiteral("/settings"));
  model->back();
  EXPECT_EQ(router().location(), "/notifications");
}

TEST_F(AnnouncementViewsTest, NewInAppAnnouncementsPopUpOnceNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(load("AnnouncementPopupHost.qml"));
  // 9 and 8 are of kind both, 7 is push only, and 6 is inApp but read before it can pop up.
  show({announcement(9, AnnouncementKind::both), announcement(8, AnnouncementKind::both),
        announcement(7, AnnouncementKind::push), announcement(6)});
  controller().markRead(6);  // opened from the list before it popped up

  ASSERT_TRUE(waitFor([&] { return isOpen(dialog(9)); }));
  EXPECT_TRUE(state().poppedIds.count(9));
  // No link shows for an announcement without a url.
  EXPECT_FALSE(find(QStringLiteral("announcement-dialog-link"))->isVisible());
  const int unread = state().unreadCount();
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return isOpen(dialog(8)); }));
  // Return on 9 marks it read, and 8 opens next.
  EXPECT_EQ(state().unreadCount(), unread - 1);
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !isOpen(dialog(8)); }));
  // Closed once its closing transition has run.
  EXPECT_TRUE(
      waitFor([&] { return !root->property("model").value<AnnouncementPopupHostModel*>()->showing(); }));
  // Push-only 7 and the already read 6 never pop up.
  EXPECT_FALSE(state().poppedIds.count(7));
  EXPECT_FALSE(state().poppedIds.count(6));

  router().go(QStringLiteral("/home"));
  // The notification-tap handler routes to /notifications.
  container().read(notificationTapProvider)();
  EXPECT_EQ(router().location(), "/notifications");
}

// With the keyboard alone, in English and Arabic: the list starts on the
// newest, the arrows move along it, Return opens the dialog on its close
// button, and Escape closes it with the keyboard back on the row.
TEST_F(AnnouncementViewsTest, TheListAndItsDialogByTheKeyboardAlone) {
  show({announcement(3), announcement(2, AnnouncementKind::inApp, "https://example.org"), announcement(1)});
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(container(), language);
    // The window is built again for each language, so each pass starts with fresh focus.
    test::ScreenWindow page(
        container(),
        QStringLiteral("qrc:/qt/qml/Kelv/features/announcements/presentation/NotificationsScreen.qml"), {});
    QQuickWindow& window = page.window;
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("announcement-3")));
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("announcement-2")));
    QTest::keyClick(&window, Qt::Key_Return);
    auto* opened = page.find(QStringLiteral("announcement-dialog-2"));
    ASSERT_TRUE(waitFor([&] { return isOpen(opened); }));
    EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("announcement-dialog-close")));
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !isOpen(opened); }));
    EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("announcement-2")));
  }
  // Restores English for later tests that share the container.
  test::useLanguage(container(), "en");
}

// The page with the keyboard alone reads as two rows, the line of the way
// back and "Mark all as read", then the list: Up from the first row to the
// way back, ringed whole inside the window, Down into the list again, Tab
// through all three, Left (Right in Arabic) from a row to the way back.
TEST_F(AnnouncementViewsTest, TheNotificationsPageIsTheBackLineThenTheList) {
  // Unread, so that "Mark all as read" shows.
  show({announcement(43), announcement(42), announcement(41)});
  const struct {
    const char* language;
    QSize size;
  } screens[] = {{"en", {1280, 800}}, {"ar", {900, 600}}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.language);
    test::useLanguage(container(), screen.language);
    const bool rightToLeft = std::string_view(screen.language) == "ar";
    test::ScreenWindow page(
        container(),
        QStringLiteral("qrc:/qt/qml/Kelv/features/announcements/presentation/NotificationsScreen.qml"), {},
        screen.size);
    QQuickWindow& window = page.window;
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Presses a key and returns the keyboard check, with the key added to its failure message.
    const auto press = [&window](Qt::Key key, const char* name) {
      QTest::keyClick(&window, key);
      return test::keyboardOnDrawn(window, QLatin1String(name)) << " after " << QTest::toString(key);
    };
    ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("announcement-43")));
    EXPECT_TRUE(press(Qt::Key_Up, "notifications-back"));
    EXPECT_TRUE(test::ringWholeInWindow(window));
    page.grab(QStringLiteral("notifications-back-%1").arg(QLatin1String(screen.language)));
    // Horizontal keys swap in right-to-left, so moving forward along the back line is Left in
    // Arabic.
    const Qt::Key forward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
    EXPECT_TRUE(press(forward, "notifications-mark-all"));
    EXPECT_TRUE(press(Qt::Key_Down, "announcement-43"));
    EXPECT_TRUE(press(Qt::Key_Down, "announcement-42"));
    EXPECT_TRUE(press(back, "notifications-back"));
    EXPECT_TRUE(press(Qt::Key_Down, "announcement-42")) << "the row it left";
    EXPECT_TRUE(press(Qt::Key_Tab, "announcement-41"));
    EXPECT_TRUE(press(Qt::Key_Tab, "notifications-back")) << "round the page";
    EXPECT_TRUE(press(Qt::Key_Tab, "notifications-mark-all"));
    EXPECT_TRUE(press(Qt::Key_Tab, "announcement-43")) << "the list is in the Tab chain";
  }
  test::useLanguage(container(), "en");
}

// Two unread announcements that pop up before the page has taken the
// keyboard (a start, right after the PIN), with the keyboard alone: each
// shows on its ringed close button, and Escape on the last leaves the
// keyboard on the page, ringed, not on the host round it.
TEST_F(AnnouncementViewsTest, EscapeOnTheStartUpAnnouncementsLeavesTheKeyboardOnThePage) {
  const struct {
    const char* language;
    QSize size;
  } screens[] = {{"en", {1280, 800}}, {"ar", {900, 600}}};
  // Ids not popped up yet in this process, also when the test repeats.
  static std::int64_t next = 1000;
  for (const auto& screen : screens) {
    // Each pass takes the next two ids, first and first + 1.
    const std::int64_t first = std::exchange(next, next + 2);
    SCOPED_TRACE(screen.language);
    test::useLanguage(container(), screen.language);
    test::ScreenWindow shell(container(), QStringLiteral("qrc:/qt/qml/Kelv/app/AppShell.qml"),
                             {{QStringLiteral("location"), QStringLiteral("/home")},
                              {QStringLiteral("page"), QStringLiteral("HomeScreen")}},
                             screen.size);
    QQuickWindow& window = shell.window;
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The page made, the keyboard not yet given to it.
    for (QQuickItem* up = window.activeFocusItem(); up && up != window.contentItem(); up = up->parentItem()) {
      if (up->parentItem() == window.contentItem()) up->setFocus(false);
    }
    ASSERT_EQ(window.activeFocusItem(), window.contentItem());
    show({announcement(first + 1), announcement(first)});
    // The newer id pops up first; Escape closes each dialog in turn.
    for (const std::int64_t id : {first + 1, first}) {
      KELV_WAIT_TRUE(isOpen(shell.find<QObject>(QStringLiteral("announcement-dialog-%1").arg(id))));
      EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("announcement-dialog-close"))) << id;
      QTest::keyClick(&window, Qt::Key_Escape);
    }
    // Escape marks an announcement read, so the older id in readIds shows that the last dialog has
    // closed.
    KELV_WAIT_TRUE(state().readIds.count(first) == 1);
    auto* content = shell.find<QQuickItem>(QStringLiteral("shellContent"));
    ASSERT_NE(content, nullptr);
    QQuickItem* focus = nullptr;
    // Focus is polled because it comes back only after the closing transition; it must land inside
    // shellContent.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (focus = window.activeFocusItem()) && content->isAncestorOf(focus); }, 5000))
        << "the keyboard is on " << (focus ? focus->metaObject()->className() : "nothing");
    EXPECT_TRUE(test::focusRingDrawn(window));
    shell.grab(QStringLiteral("startup-announcements-closed-%1").arg(QLatin1String(screen.language)));
  }
  test::useLanguage(container(), "en");
}

// Inside the app shell, with the mouse: a new in-app announcement pops up over
// the page, and the sidebar's bell opens the notifications.
TEST_F(AnnouncementViewsTest, TheShellPopsUpNewAnnouncementsAndItsBellOpensThem) {
  // Uses the default window size.
  test::ScreenWindow shell(container(), QStringLiteral("qrc:/qt/qml/Kelv/app/AppShell.qml"),
                           {{QStringLiteral("location"), QStringLiteral("/home")},
                            {QStringLiteral("page"), QStringLiteral("HomeScreen")}});
  ASSERT_NE(shell.item, nullptr);
  show({announcement(5)});
  KELV_WAIT_TRUE(isOpen(shell.find<QObject>(QStringLiteral("announcement-dialog-5"))));
  shell.grab(QStringLiteral("shell-announcement"));
  ASSERT_TRUE(shell.click(QStringLiteral("announcement-dialog-close")));
  // Closing with the mouse marks the announcement read.
  KELV_WAIT_TRUE(state().readIds.count(5) == 1);

  // The sidebar's bell in the shell navigates to /notifications.
  ASSERT_TRUE(shell.click(QStringLiteral("announcement-bell")));
  EXPECT_EQ(router().location(), "/notifications");
}

}  // namespace
}  // namespace kelv
