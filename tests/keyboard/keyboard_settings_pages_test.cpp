// Settings, favourites, onboarding and the avatar choice with the keyboard
// alone, in English and Arabic, on a 1280 x 800 and a 900 x 600 window: every
// key is sent from where the keyboard really is, and the test names the item
// it lands on and sees its ring. Screens land in
// build/tests/screens/pages-*.png.
#include "domain/repositories/repository_providers.h"
#include "features/favorites/application/groups_with_items.h"
#include "features/home/application/home_content_provider.h"
#include "features/profiles/application/active_profile.h"
#include "keyboard/screen.h"
#include "shell/shell_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"
#include "support/loopback_http_server.h"

#include <QTest>

namespace kelv {
namespace {

using test::Screen;

class KeyboardSettingsPagesTest : public ::testing::TestWithParam<Screen> {
 protected:
  static test::ShellApp& app() { return test::shellApp(); }
  // The menu button of the group "Mine".
  static QString& mineMenu() {
    static QString name;
    return name;
  }

  static void SetUpTestSuite() {
    app().data.seed([](SQLite::Database& db) {
      test::seedProfile(db, "pages");
      test::seedMovie(db, {.id = "pg-m1", .title = "Keel"});
      test::seedFavorite(db, {.contentId = "n1", .profileId = "pages"});
      test::seedFavorite(db, {.contentId = "pg-m1", .type = "movie", .profileId = "pages"});
    });
    LibraryRepository& library = *app().container->read(libraryRepositoryProvider);
    const CustomGroup mine = test::runTask(library.createGroup("pages", "Mine"));
    test::runTask(library.addToGroup(mine.id, {ContentType::channel, "s1"}));
    mineMenu() = QStringLiteral("groupMenu-") + QString::fromStdString(mine.id);
  }

  void SetUp() override {
    Profile pages;
    pages.id = "pages";
    pages.name = "Pages";
    app().container->set(activeProfileProvider, std::optional<Profile>(pages));
    screen = app().show(GetParam().language, GetParam().size);
    ASSERT_NE(screen, nullptr);
  }

  void TearDown() override {
    screen.reset();
    test::useLanguage(*app().container, "en");
  }

  // Left and Right as the reading direction turns them.
  [[nodiscard]] Qt::Key back() const { return GetParam().rightToLeft() ? Qt::Key_Right : Qt::Key_Left; }
  [[nodiscard]] Qt::Key forward() const { return GetParam().rightToLeft() ? Qt::Key_Left : Qt::Key_Right; }

  // The keyboard is on `name` (or inside it), ringed.
  [[nodiscard]] ::testing::AssertionResult on(const QString& name) {
    return test::keyboardOnDrawn(screen->window, name);
  }

  // Presses `key`; the keyboard lands on `name`, ringed.
  [[nodiscard]] ::testing::AssertionResult press(Qt::Key key, const QString& name) {
    QTest::keyClick(&screen->window, key);
    auto landed = on(name);
    if (!landed) landed << " (after " << QTest::toString(key) << ")";
    return landed;
  }

  // As the keyboard arrives on the item by Tab: the way into a page's depths.
  void arriveOn(const QString& name) {
    QQuickItem* item = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (item = screen->shown(name)) != nullptr; }, 10000))
        << name.toStdString() << " is not shown";
    test::ScreenWindow::scrollTo(item);
    item->forceActiveFocus(Qt::TabFocusReason);
  }

  void open(const char* location) { app().router().go(QString::fromLatin1(location)); }

  void grab(const char* what) {
    screen->grab(QStringLiteral("pages-%1-%2")
                     .arg(QString::fromLatin1(what), QString::fromStdString(GetParam().name())));
  }

  std::unique_ptr<test::ScreenWindow> screen;
};

TEST_P(KeyboardSettingsPagesTest, LeftOnASettingsRowGoesToTheSidebar) {
  open("/settings");
  ASSERT_TRUE(on("language-tile"));
  // The rows fill the page, which meets the window's edge on the side away from the sidebar.
  EXPECT_TRUE(test::ringWholeInWindow(screen->window));
  EXPECT_TRUE(press(back(), "destination:/settings"));
  EXPECT_TRUE(press(forward(), "language-tile"));
  ASSERT_NO_FATAL_FAILURE(arriveOn(QStringLiteral("diagnosticsRow")));
  EXPECT_TRUE(press(back(), "destination:/settings")) << "from a row further down";
  EXPECT_TRUE(press(forward(), "diagnosticsRow")) << "back to the row that had the keyboard";
  // Along a row's own buttons first: a playlist's menu, then its refresh.
  ASSERT_NO_FATAL_FAILURE(arriveOn(QStringLiteral("menuButton")));
  EXPECT_TRUE(press(back(), "refreshButton"));
  EXPECT_TRUE(press(forward(), "menuButton"));
  EXPECT_TRUE(press(back(), "refreshButton"));
  EXPECT_TRUE(press(back(), "destination:/settings"));
}

TEST_P(KeyboardSettingsPagesTest, TheNetworkCheckNeverLeavesTheKeyboardOnItsHiddenButton) {
  test::LoopbackHttpServer server;
  test::LoopbackResponse probe = test::LoopbackResponse::withStatus(204);
  probe.delay = std::chrono::milliseconds(200);
  server.route("/generate_204", probe);
  server.route("/__down", test::LoopbackResponse::ok(QByteArray(1000, 'x')));
  open("/settings");
  ASSERT_NO_FATAL_FAILURE(arriveOn(QStringLiteral("networkCheckRow")));
  ASSERT_TRUE(press(Qt::Key_Return, "startTestButton"));
  auto* check = screen->find<QObject>(QStringLiteral("speedTestViewModel"));
  ASSERT_NE(check, nullptr);
  check->setProperty("probeUrl", server.url(QStringLiteral("/generate_204")));
  check->setProperty("downloadUrl", server.url(QStringLiteral("/__down")));

  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(check->property("running").toBool());
  EXPECT_TRUE(on("legalBackButton")) << "while the check runs";
  EXPECT_TRUE(test::ringWholeInWindow(screen->window)) << "in the window's top edge";
  grab("network-check-running");
  ASSERT_TRUE(QTest::qWaitFor([&] { return check->property("hasResult").toBool(); }, 20000));
  EXPECT_TRUE(on("runAgainButton"));
  QTest::keyClick(&screen->window, Qt::Key_Escape);
  EXPECT_TRUE(on("networkCheckRow"));
}

// A document longer than the window is read to its end from the back button:
// Down scrolls it until its last block shows, Up back to its start, Page Down
// and Page Up too, the keyboard staying on the ringed way back.
TEST_P(KeyboardSettingsPagesTest, LegalDocumentsScrollToTheirEndByTheKeys) {
  if (GetParam().wide()) GTEST_SKIP() << "the documents fit the large window";
  for (const char* document : {"privacy", "terms"}) {
    SCOPED_TRACE(document);
    const QString row = QStringLiteral("settings-") + QLatin1String(document);
    open("/settings");
    ASSERT_NO_FATAL_FAILURE(arriveOn(row));
    QTest::keyClick(&screen->window, Qt::Key_Return);
    ASSERT_TRUE(on("legalBackButton"));
    QQuickItem* body = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (body = screen->shown(QStringLiteral("legal-") + QLatin1String(document))) != nullptr; },
        10000));
    const auto scrolled = [body] { return body->property("contentY").toReal(); };
    const qreal top = scrolled();
    // Its last block drawn whole inside the view.
    const auto endShown = [body] {
      QQuickItem* last = nullptr;
      QMetaObject::invokeMethod(body, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                                Q_ARG(int, body->property("count").toInt() - 1));
      return last && body->contains(last->mapRectToItem(body, last->boundingRect()).bottomLeft());
    };
    ASSERT_FALSE(endShown()) << "runs past the window";
    const auto press = [this](Qt::Key key) { QTest::keyClick(&screen->window, key); };

    press(Qt::Key_Down);
    EXPECT_GT(scrolled(), top) << "Down scrolls";
    for (int i = 0; i < 60 && !endShown(); ++i) press(Qt::Key_Down);
    EXPECT_TRUE(endShown()) << "the end is reached";
    EXPECT_TRUE(on("legalBackButton"));
    grab((std::string(document) + "-end").c_str());
    for (int i = 0; i < 60 && scrolled() > top; ++i) press(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(scrolled(), top) << "back to its start";
    press(Qt::Key_PageDown);
    EXPECT_GT(scrolled(), top) << "Page Down scrolls";
    press(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(scrolled(), top);
    QTest::keyClick(&screen->window, Qt::Key_Escape);
    EXPECT_TRUE(on(row));
  }
}

TEST_P(KeyboardSettingsPagesTest, FavouritesOpensOnItsFirstCardAndDownGoesFromSectionToSection) {
  // GIVEN another profile's favourites read, then this one's groups before its favourites
  Profile me;
  me.id = "me";
  app().container->set(activeProfileProvider, std::optional<Profile>(me));
  (void)test::runTask(app().container->future(homeContentProvider));
  Profile pages;
  pages.id = "pages";
  app().container->set(activeProfileProvider, std::optional<Profile>(pages));
  (void)test::runTask(app().container->future(groupsWithItemsProvider));
  open("/favorites");
  ASSERT_TRUE(on("channel-n1")) << "the first section's first card";
  grab("favorites");
  EXPECT_TRUE(press(Qt::Key_Down, "movie-pg-m1")) << "from the channels to the movies";
  EXPECT_TRUE(press(Qt::Key_Down, "channel-s1")) << "on to the group's cards";
  EXPECT_TRUE(press(Qt::Key_Up, mineMenu())) << "a group's menu above its cards";
  EXPECT_TRUE(press(Qt::Key_Up, "movie-pg-m1"));
  EXPECT_TRUE(press(Qt::Key_Up, "channel-n1"));
  EXPECT_TRUE(press(Qt::Key_Up, "newGroupButton"));
}

TEST_P(KeyboardSettingsPagesTest, OnboardingArrowsMoveBetweenItsControls) {
  open("/onboarding");
  ASSERT_TRUE(on("getStarted"));
  EXPECT_TRUE(press(Qt::Key_Up, "language-selector"));
  grab("welcome");
  EXPECT_TRUE(press(Qt::Key_Down, "getStarted"));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(on("legal-accept"));
  EXPECT_TRUE(press(Qt::Key_Up, "onboarding-terms")) << "into the documents' row at its start";
  EXPECT_TRUE(press(forward(), "onboarding-privacy"));
  EXPECT_TRUE(press(forward(), "onboarding-kvkk"));
  EXPECT_TRUE(press(back(), "onboarding-privacy"));
  EXPECT_TRUE(press(Qt::Key_Down, "legal-accept"));
  EXPECT_TRUE(press(Qt::Key_Down, "legal-accept")) << "the continue button waits for the box";
  QTest::keyClick(&screen->window, Qt::Key_Space);
  EXPECT_TRUE(press(Qt::Key_Down, "legal-continue")) << "once accepted";
  grab("legal");
}

// The avatars stand in rows: Up and Down go to the one above and below, Left
// and Right along a row in the reading direction.
TEST_P(KeyboardSettingsPagesTest, TheAvatarChoiceIsAGrid) {
  open("/profiles");
  ASSERT_TRUE(on("profileTile0")) << "the gate's first focus, before the keyboard moves on";
  ASSERT_NO_FATAL_FAILURE(arriveOn(QStringLiteral("addProfileTile")));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(on("nameField"));
  EXPECT_TRUE(press(Qt::Key_Down, "avatar0")) << "the chosen one";
  EXPECT_TRUE(press(forward(), "avatar1"));
  auto* grid = screen->find<QQuickItem>(QStringLiteral("avatarChoice"));
  ASSERT_NE(grid, nullptr);
  const int columns = grid->property("columns").toInt();
  ASSERT_GT(columns, 1);
  ASSERT_LT(columns, 8) << "two rows of avatars";
  const auto x = [this](const char* name) {
    return screen->find<QQuickItem>(QString::fromLatin1(name))->mapToScene({}).x();
  };
  EXPECT_EQ(x("avatar1") < x("avatar0"), GetParam().rightToLeft()) << "laid out in the reading direction";
  EXPECT_TRUE(press(Qt::Key_Down, QStringLiteral("avatar%1").arg(1 + columns))) << "the one below";
  // One not chosen draws its ring in full; only its picture is dimmed.
  EXPECT_EQ(screen->window.activeFocusItem()->opacity(), 1.0);
  grab("avatars");
  EXPECT_TRUE(press(back(), QStringLiteral("avatar%1").arg(columns)));
  EXPECT_TRUE(press(Qt::Key_Up, "avatar0"));
  QTest::keyClick(&screen->window, Qt::Key_Escape);
  EXPECT_TRUE(on("addProfileTile"));
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardSettingsPagesTest,
                         ::testing::Values(Screen{"en", {1280, 800}}, Screen{"ar", {1280, 800}},
                                           Screen{"en", {900, 600}}, Screen{"ar", {900, 600}}),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace kelv
