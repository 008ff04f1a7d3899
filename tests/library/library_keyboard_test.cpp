// The movies and series pages in the app's window, driven by the keyboard
// from where it really is: a detail page starts on its play button, its way
// back returns to the poster that opened it, and a series whose episodes
// wait for a password moves on to them once it is given.
#include "domain/repositories/repository_providers.h"
#include "features/library/application/library_providers.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "library_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"
#include "support/screen_window.h"

#include <QQuickItem>

namespace kelv {
namespace {

const QString kApp = QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml");

void key(test::ScreenWindow& screen, Qt::Key key) { QTest::keyClick(&screen.window, key); }

// An app of these tests alone: their items lead no other test's grid.
test::LibraryApp& keyboardApp() {
  static test::LibraryApp* app = [] {
    auto* made = new test::LibraryApp;
    struct Remove : ::testing::Environment {
      explicit Remove(test::LibraryApp* a) : app(a) {}
      void TearDown() override { delete app; }
      test::LibraryApp* app;
    };
    ::testing::AddGlobalTestEnvironment(new Remove(made));
    made->data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
      for (int i = 0; i < 12; ++i) {
        test::seedMovie(db, {.id = "km" + std::to_string(i),
                             .title = "Keyed movie " + std::to_string(i),
                             .addedAt = 1'700'000'000'000 - i * 1000});
        test::seedSeries(db, {.id = "ks" + std::to_string(i),
                              .title = "Keyed series " + std::to_string(i),
                              .addedAt = 1'700'000'000'000 - i * 1000});
      }
      test::seedSeason(db, "ks9", 1);
      test::seedEpisode(db, {.id = "ks9e1", .seriesId = "ks9"});
    });
    return made;
  }();
  return *app;
}

class LibraryKeyboardTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    test::drainEvents();  // pages of earlier tests let their data go
    test::useLanguage(app.container, GetParam());
    Profile me;
    me.id = "me";
    me.name = "Me";
    app.container.set(activeProfileProvider, std::optional<Profile>(me));
    app.container.set(movieSortProvider, VodSort::recent);
    app.container.set(seriesSortProvider, VodSort::recent);
    app.container.set(selectedMovieCategoryProvider, std::optional<std::string>());
    app.container.set(selectedSeriesCategoryProvider, std::optional<std::string>());
  }
  void TearDown() override {
    app.router().go(QStringLiteral("/movies"));
    test::useLanguage(app.container, "en");
  }

  test::LibraryApp& app = keyboardApp();
};

// A poster in the second row opens its page with the mouse; from there on
// the keyboard: the page starts on Play (unringed until a key), Up reaches the way back, Return
// takes it to the grid, where the poster has the keyboard again; Return
// opens it again and Return on Play plays.
TEST_P(LibraryKeyboardTest, ADetailPageStartsOnPlayAndItsWayBackReturnsToThePoster) {
  struct Case {
    const char* grid;
    const char* item;
  } cases[] = {{"/movies", "km9"}, {"/series", "ks9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    const QString grid = QString::fromLatin1(c.grid);
    const QString cell = QStringLiteral("cell-") + QLatin1String(c.item);
    app.router().go(grid);
    test::ScreenWindow screen(app.container, kApp, {});
    KELV_WAIT_TRUE(screen.shown(cell) != nullptr);
    ASSERT_TRUE(screen.click(screen.shown(cell)->findChild<QQuickItem*>(QStringLiteral("posterArtwork"))));
    KELV_WAIT_EQ(app.router().location(), grid + QStringLiteral("/detail/") + QLatin1String(c.item));

    // Opened by a click: the keyboard waits on Play, ringed from the first key on.
    KELV_WAIT_TRUE(screen.window.activeFocusItem() &&
                   screen.window.activeFocusItem()->objectName() == QStringLiteral("playButton"));
    EXPECT_FALSE(test::focusRingDrawn(screen.window));
    key(screen, Qt::Key_Up);
    ASSERT_TRUE(test::keyboardOnDrawn(screen.window, QStringLiteral("detailBack")));
    key(screen, Qt::Key_Return);
    KELV_WAIT_EQ(app.router().location(), grid);

    ASSERT_TRUE(test::keyboardOnDrawn(screen.window, cell)) << "the poster that opened the page";
    auto* posters = screen.shown(QStringLiteral("posterGrid"));
    ASSERT_NE(posters, nullptr);
    EXPECT_EQ(posters->property("currentItem").value<QQuickItem*>(), screen.shown(cell));

    key(screen, Qt::Key_Return);
    KELV_WAIT_EQ(app.router().location(), grid + QStringLiteral("/detail/") + QLatin1String(c.item));
    ASSERT_TRUE(test::keyboardOnDrawn(screen.window, QStringLiteral("playButton")));
    key(screen, Qt::Key_Return);
    KELV_WAIT_EQ(app.router().location(), QStringLiteral("/player"));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LibraryKeyboardTest, ::testing::Values("en", "ar"));

// A series of a panel whose password the keychain lost: the page starts on
// the notice's button, which opens the prompt; once the password is saved
// and the episodes come, the keyboard is on Play, not on the button they
// replaced.
TEST(SeriesPasswordKeyboardTest, TheEpisodesThatComeAfterThePasswordTakeTheKeyboard) {
  test::drainEvents();
  test::LibraryApp& app = keyboardApp();
  L10n::setCurrentLanguage(QStringLiteral("en"));
  test::FakePanelServer panel;
  test::seedPanelSeries(app, panel, "kp", "kp:series:1");

  app.router().go(QStringLiteral("/series/detail/kp:series:1"));
  test::ScreenWindow screen(app.container, kApp, {});
  ASSERT_TRUE(test::keyboardOnDrawn(screen.window, QStringLiteral("episodesPasswordNeeded")));
  QTest::keyClick(&screen.window, Qt::Key_Return);
  QQuickItem* field = nullptr;
  KELV_WAIT_TRUE((field = screen.shown(QStringLiteral("passwordPromptField"))) != nullptr &&
                 field->hasActiveFocus());
  for (const char c : std::string("pass")) QTest::keyClick(&screen.window, c);
  QTest::keyClick(&screen.window, Qt::Key_Return);

  KELV_WAIT_TRUE(screen.shown(QStringLiteral("episode-kp:episode:1001")) != nullptr);
  ASSERT_TRUE(test::keyboardOnDrawn(screen.window, QStringLiteral("playButton")));
  EXPECT_FALSE(screen.shown(QStringLiteral("episodesPasswordNeeded")));
  app.router().go(QStringLiteral("/movies"));
}

// On a small window the password's button stands below the fold: the series
// opened from its poster by the keyboard puts the keyboard on the button,
// scrolled into view, in either reading direction.
TEST(SeriesPasswordKeyboardTest, ThePasswordButtonTakesTheKeyboardInViewOnASmallWindow) {
  test::drainEvents();
  test::LibraryApp& app = keyboardApp();
  test::FakePanelServer panel;
  test::seedPanelSeries(app, panel, "kp", "kp:series:1");
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(app.container, language);
    app.router().go(QStringLiteral("/series"));
    test::ScreenWindow screen(app.container, kApp, {}, QSize(900, 600));
    screen.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.window));
    QQuickItem* poster = nullptr;
    KELV_WAIT_TRUE((poster = screen.shown(QStringLiteral("cell-kp:series:1"))) != nullptr);
    test::ScreenWindow::scrollTo(poster);
    poster->findChild<QQuickItem*>(QStringLiteral("posterArtwork"))->forceActiveFocus(Qt::TabFocusReason);
    key(screen, Qt::Key_Return);
    ASSERT_TRUE(test::keyboardOnDrawn(screen.window, QStringLiteral("episodesPasswordNeeded")));
    QQuickItem* button = screen.window.activeFocusItem();
    const QQuickItem* page = screen.shown(QStringLiteral("detailScroll"));
    ASSERT_NE(page, nullptr);
    const auto inView = [&] {
      const QRectF at = button->mapRectToItem(page, QRectF(0, 0, button->width(), button->height()));
      return at.top() >= -0.5 && at.bottom() <= page->height() + 0.5;
    };
    KELV_WAIT_TRUE(inView());
    screen.grab(QStringLiteral("series-password-%1-900x600").arg(QString::fromLatin1(language)));
  }
  test::useLanguage(app.container, "en");
  app.router().go(QStringLiteral("/movies"));
}

}  // namespace
}  // namespace kelv
