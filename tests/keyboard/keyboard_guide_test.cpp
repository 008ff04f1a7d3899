// The guide by the keyboard alone, in the app, in English and Arabic, on a
// large and a small window: Right from a channel reaches the programme on air
// with now still in view, Up and Down keep to the time the keyboard was last
// at (also through rows without programmes and rows made as the grid
// scrolls), Left goes back to the channel, and Up from the first row reaches
// "Now". The ruler and the grid run left to right in every language, so
// Right goes later in Arabic too, and stops at a row's end. The diagnostics page, whose body is text,
// scrolls by Up and Down from its buttons.
#include "core/logging/app_logger.h"
#include "core/utils/utc_clock.h"
#include "features/guide/domain/guide_geometry.h"
#include "features/guide/presentation/guide_view_model.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/profiles/application/active_profile.h"
#include "keyboard/screen.h"
#include "shell/shell_app.h"
#include "support/catalogue_seed.h"
#include "support/focus_ring.h"

#include <QPointer>
#include <QTest>

namespace kelv {
namespace {

using std::chrono::minutes;

std::int64_t ms(UtcTime t) { return t.time_since_epoch().count(); }

using test::Screen;

class KeyboardGuideTest : public ::testing::TestWithParam<Screen> {
 protected:
  static test::ShellApp& app() { return test::shellApp(); }

  static void SetUpTestSuite() {
    const UtcTime now = utcNow();
    app().data.seed([now](SQLite::Database& db) {
      test::seedCategory(db, {.id = "kguide", .name = "Keyboard guide", .sortIndex = 20});
      const auto program = [&db, now](const std::string& channel, int from, int to,
                                      const std::string& title) {
        test::seedProgram(db, {.tvgId = channel + ".tv",
                               .startMs = ms(now + minutes(from)),
                               .endMs = ms(now + minutes(to)),
                               .title = title});
      };
      // kg0: two programmes before the one on air, one after; kg1: no
      // programmes; kg2: its programmes change at other times than kg0's;
      // kg3 to kg13 (rows made as the grid scrolls down): one programme.
      for (int i = 0; i < 14; ++i) {
        const std::string id = "kg" + std::to_string(i);
        test::seedChannel(db, {.id = id,
                               .name = "Keys " + std::to_string(i),
                               .categoryId = "kguide",
                               .number = 500 + i,
                               .tvgId = id + ".tv"});
        if (i >= 3) program(id, -45, 15, "Show " + std::to_string(i));
      }
      // Inside the window at any time of day: it starts two hours before the hour.
      program("kg0", -115, -90, "Early");
      program("kg0", -90, -30, "Before");
      program("kg0", -30, 30, "On air");
      program("kg0", 30, 90, "Next");
      program("kg2", -60, 10, "Two on air");
      program("kg2", 10, 120, "Two later");
    });
  }

  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
    app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("kguide"));
    test::useLanguage(*app().container, GetParam().language);
    app().router().go(QStringLiteral("/guide"));
    screen = std::make_unique<test::ScreenWindow>(*app().container,
                                                  QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"),
                                                  QVariantMap{}, GetParam().size);
    screen->window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen->window));
  }

  // The guide, with the keyboard on the first channel as it arrives there.
  void openGuide() {
    QQuickItem* channel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          channel = screen->shown(QStringLiteral("guideChannel-kg0"));
          return channel && screen->shown(QStringLiteral("guideCell-kg2-1"));
        },
        10000));
    auto* page = screen->shown(QStringLiteral("guideGrid"));
    for (QQuickItem* up = page; up && !guide; up = up->parentItem())
      guide = up->property("viewModel").value<GuideViewModel*>();
    ASSERT_NE(guide, nullptr);
    // As the keyboard arrives on it from the sidebar.
    channel->forceActiveFocus(Qt::TabFocusReason);
  }
  void TearDown() override {
    screen.reset();
    test::useLanguage(*app().container, "en");
    app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
  }

  // Presses `key` and checks that the keyboard is then on `name`, ringed.
  [[nodiscard]] ::testing::AssertionResult press(Qt::Key key, const char* name) {
    QTest::keyClick(&screen->window, key);
    return test::keyboardOnDrawn(screen->window, QString::fromLatin1(name))
           << " after " << QTest::toString(key);
  }

  // Now is in the part of the grid shown.
  [[nodiscard]] bool nowShown() const {
    const double now = guide::offsetFor(guide->windowStartUtc(), utcNow());
    return guide->offset() <= now && now <= guide->offset() + guide->viewportWidth();
  }

  std::unique_ptr<test::ScreenWindow> screen;
  GuideViewModel* guide = nullptr;
};

TEST_P(KeyboardGuideTest, RightFromAChannelReachesTheProgrammeOnAirAndUpReachesNow) {
  ASSERT_NO_FATAL_FAILURE(openGuide());
  ASSERT_TRUE(nowShown());
  EXPECT_TRUE(press(Qt::Key_Right, "guideCell-kg0-2")) << "on air, not the first of the window";
  EXPECT_TRUE(nowShown()) << "the grid is not scrolled back";
  EXPECT_TRUE(press(Qt::Key_Left, "guideCell-kg0-1"));
  EXPECT_TRUE(press(Qt::Key_Left, "guideCell-kg0-0"));
  EXPECT_TRUE(press(Qt::Key_Left, "guideChannel-kg0"));
  // In Arabic the channels stand at the window's edge, the sidebar on the other side.
  EXPECT_TRUE(test::ringWholeInWindow(screen->window));
  EXPECT_TRUE(press(Qt::Key_Up, "guideNowButton"));
  EXPECT_TRUE(press(Qt::Key_Down, "guideChannel-kg0"));
  screen->grab(QStringLiteral("keys-guide-%1").arg(QString::fromStdString(GetParam().name())));

  // "Now" brings the time back, and with it where Right lands.
  EXPECT_TRUE(press(Qt::Key_Right, "guideCell-kg0-0")) << "back where the keyboard last was";
  EXPECT_TRUE(press(Qt::Key_Left, "guideChannel-kg0"));
  EXPECT_TRUE(press(Qt::Key_Up, "guideNowButton"));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  EXPECT_TRUE(press(Qt::Key_Down, "guideChannel-kg0"));
  EXPECT_TRUE(press(Qt::Key_Right, "guideCell-kg0-2"));
  EXPECT_TRUE(nowShown());

  // Left for "Now" from a later programme, the keyboard comes back on the
  // one on air.
  EXPECT_TRUE(press(Qt::Key_Right, "guideCell-kg0-3"));
  EXPECT_TRUE(press(Qt::Key_Up, "guideNowButton"));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  EXPECT_TRUE(press(Qt::Key_Down, "guideCell-kg0-2"));
  EXPECT_TRUE(nowShown());
}

TEST_P(KeyboardGuideTest, UpAndDownKeepToTheTimeTheKeyboardWasLastAt) {
  ASSERT_NO_FATAL_FAILURE(openGuide());
  ASSERT_TRUE(press(Qt::Key_Right, "guideCell-kg0-2"));
  EXPECT_TRUE(press(Qt::Key_Right, "guideCell-kg0-3"));
  // Through a row without programmes on its channel, to the programme at
  // that time; back up again to the same one.
  const std::pair<Qt::Key, const char*> later[] = {
      {Qt::Key_Down, "guideChannel-kg1"}, {Qt::Key_Down, "guideCell-kg2-1"},
      {Qt::Key_Up, "guideChannel-kg1"},   {Qt::Key_Up, "guideCell-kg0-3"},
      {Qt::Key_Left, "guideCell-kg0-2"},  {Qt::Key_Down, "guideChannel-kg1"},
      {Qt::Key_Down, "guideCell-kg2-0"},
  };
  for (const auto& [key, name] : later) EXPECT_TRUE(press(key, name));

  // Down the rows the grid makes as it scrolls, each at that time.
  for (int i = 3; i < 14; ++i) {
    const std::string name = "guideCell-kg" + std::to_string(i) + "-0";
    EXPECT_TRUE(press(Qt::Key_Down, name.c_str()));
  }

  // Back on the channel by Left, Up and Down keep to the channels.
  EXPECT_TRUE(press(Qt::Key_Left, "guideChannel-kg13"));
  EXPECT_TRUE(press(Qt::Key_Up, "guideChannel-kg12"));
  EXPECT_TRUE(press(Qt::Key_Down, "guideChannel-kg13"));
}

// The grid runs left to right in every language: Right held past a row's
// last programme, or on a channel without programmes, stays in the grid;
// in Arabic it never goes on to the sidebar, which stands on that side.
TEST_P(KeyboardGuideTest, RightStopsAtTheEndOfARow) {
  ASSERT_NO_FATAL_FAILURE(openGuide());
  ASSERT_TRUE(press(Qt::Key_Right, "guideCell-kg0-2"));
  ASSERT_TRUE(press(Qt::Key_Right, "guideCell-kg0-3"));
  for (int held = 0; held < 2; ++held) EXPECT_TRUE(press(Qt::Key_Right, "guideCell-kg0-3")) << "held";
  EXPECT_TRUE(press(Qt::Key_Down, "guideChannel-kg1"));
  EXPECT_TRUE(press(Qt::Key_Right, "guideChannel-kg1")) << "a row without programmes";
  EXPECT_TRUE(press(Qt::Key_Up, "guideCell-kg0-3"));
  screen->grab(QStringLiteral("keys-guide-end-%1").arg(QString::fromStdString(GetParam().name())));
}

TEST_P(KeyboardGuideTest, DiagnosticsScrollByUpAndDownFromItsButtons) {
  // More problems than the page shows at once.
  for (int i = 0; i < 15; ++i)
    AppLogger::instance().warning(QStringLiteral("keys"), QStringLiteral("problem %1").arg(i));
  app().router().go(QStringLiteral("/settings"));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (row = screen->shown(QStringLiteral("diagnosticsRow"))) != nullptr; }, 10000));
  test::ScreenWindow::scrollTo(row);
  row->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("legalBackButton")));
  auto* body = screen->shown(QStringLiteral("diagnosticsList"));
  ASSERT_NE(body, nullptr);
  ASSERT_GT(body->property("contentHeight").toReal(), body->height());
  const auto scrolled = [body] { return body->property("contentY").toReal(); };
  const qreal top = scrolled();

  EXPECT_TRUE(press(Qt::Key_Down, "legalBackButton")) << "the keyboard stays on its button";
  EXPECT_GT(scrolled(), top);
  EXPECT_TRUE(press(Qt::Key_Up, "legalBackButton"));
  EXPECT_DOUBLE_EQ(scrolled(), top);
  QTest::keyClick(&screen->window, Qt::Key_Escape);
  EXPECT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("diagnosticsRow")));
  // Problems of this test's own making.
  AppLogger::instance().clear();
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardGuideTest,
                         ::testing::Values(Screen{"en", {1280, 800}}, Screen{"ar", {1280, 800}},
                                           Screen{"en", {900, 600}}, Screen{"ar", {900, 600}}),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace kelv
