// Every page of the shell and every page opened over one, with the keyboard
// alone, in English and Arabic (Arabic also on a 900 x 600 window): the
// keyboard arrives on the control that opens the page, the keys a person
// presses open it, the page's first control takes the keyboard and shows
// the focus ring, an arrow moves it to another ringed control, and Escape
// leaves the page for the control it came from. Each page is saved with its
// ring under build/tests/screens/.
#include "domain/repositories/repository_providers.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/profiles/application/active_profile.h"
#include "shell/shell_app.h"
#include "support/catalogue_seed.h"
#include "support/focus_ring.h"

#include <QPointer>
#include <QTest>

#include <vector>

namespace kelv {
namespace {

using Keys = std::vector<Qt::Key>;

struct Row {
  const char* name;      // of its screenshot
  const char* location;  // the page the walk starts on
  QString from;          // the control the keyboard arrives on there
  Keys keys;             // then pressed, each moving the keyboard
  QString first;         // takes the keyboard, ringed; "*": any control of what opened
  Qt::Key arrow;         // moves the keyboard to another ringed control; 0: it holds one
  QString back;          // has the keyboard after Escape; empty: `from`
};

// A control that draws nothing (a page, a scroll area, a list still hidden
// while its rows load) is no place for the keyboard to stay.
bool onAControl(QQuickWindow& window, const QQuickItem* sidebar) {
  QQuickItem* focus = window.activeFocusItem();
  return focus && focus != window.contentItem() && focus->isVisible() && focus->width() > 0 &&
         focus->height() > 0 && !(sidebar && sidebar->isAncestorOf(focus));
}

QString describe(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName());
}

// A language on a window size: the small one shows fewer rows, so more of
// the walk has to scroll what it reaches into view.
struct Screen {
  const char* language;
  QSize size;
  // Of the screenshots and the test.
  std::string name() const {
    return size == QSize(1280, 800) ? language
                                    : std::string(language) + "_" + std::to_string(size.width()) + "x" +
                                          std::to_string(size.height());
  }
};

class KeyboardWalkTest : public ::testing::TestWithParam<Screen> {
 protected:
  static test::ShellApp& app() { return test::shellApp(); }

  static void SetUpTestSuite() {
    app().data.seed([](SQLite::Database& db) {
      // The newest, so its poster stands in the grid's first rows, made at
      // every window size whatever other tests of the app added.
      test::seedMovie(db, {.id = "m1", .title = "First film", .addedAt = 1'900'000'000'000, .year = 2001});
      test::seedMovie(db, {.id = "m2", .title = "Second film", .year = 2002});
      test::seedSeries(db, {.id = "show1", .title = "First show"});
      // Two rows of posters, for Down to move by one.
      for (int i = 3; i <= 16; ++i) {
        const std::string n = std::to_string(i);
        test::seedMovie(db, {.id = "m" + n, .title = "Film " + n, .year = 2000 + i});
        test::seedSeries(db, {.id = "show" + n, .title = "Show " + n});
      }
      test::seedSeason(db, "show1", 1);
      test::seedEpisode(db, {.id = "e1", .seriesId = "show1"});
      test::seedEpisode(db, {.id = "e2", .seriesId = "show1", .episode = 2});
    });
  }

  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
    app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
    screen = app().show(GetParam().language, GetParam().size);
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    screen.reset();
    test::useLanguage(*app().container, "en");
  }

  // Presses `key` and waits for the keyboard to leave where it was.
  [[nodiscard]] ::testing::AssertionResult press(Qt::Key key) {
    QQuickWindow& window = screen->window;
    QPointer<QQuickItem> before = window.activeFocusItem();
    QTest::keyClick(&window, key);
    if (QTest::qWaitFor([&] { return window.activeFocusItem() != before; }, 5000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the keyboard stayed on " << describe(before).toStdString()
                                         << " after key " << QTest::toString(key);
  }

  [[nodiscard]] ::testing::AssertionResult onFirst(const Row& row) {
    QQuickWindow& window = screen->window;
    if (row.first != QLatin1String("*")) return test::keyboardOnDrawn(window, row.first);
    const QQuickItem* sidebar = screen->shown(QStringLiteral("sidebar"));
    if (!QTest::qWaitFor([&] { return onAControl(window, sidebar); }, 5000))
      return ::testing::AssertionFailure()
             << "the keyboard is on " << describe(window.activeFocusItem()).toStdString();
    return test::focusRingDrawn(window);
  }

  void walk(const Row& row) {
    SCOPED_TRACE(std::string(row.name) + " in " + GetParam().name());
    QQuickWindow& window = screen->window;
    app().router().go(QString::fromLatin1(row.location));
    QQuickItem* from = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (from = screen->shown(row.from)) != nullptr; }, 10000))
        << row.from.toStdString() << " is not shown";
    test::ScreenWindow::scrollTo(from);
    // As the keyboard arrives on it.
    from->forceActiveFocus(Qt::TabFocusReason);
    for (const Qt::Key key : row.keys) ASSERT_TRUE(press(key));

    EXPECT_TRUE(onFirst(row)) << "first focus";
    screen->grab(QStringLiteral("keys-%1-%2")
                     .arg(QString::fromLatin1(row.name), QString::fromStdString(GetParam().name())));
    if (row.arrow) {
      QQuickItem* first = window.activeFocusItem();
      EXPECT_TRUE(press(row.arrow));
      EXPECT_TRUE(window.activeFocusItem() != first && test::focusRingDrawn(window))
          << "arrow " << QTest::toString(row.arrow);
    }
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::keyboardOnDrawn(window, row.back.isEmpty() ? row.from : row.back)) << "Escape";
  }

  std::unique_ptr<test::ScreenWindow> screen;
};

TEST_P(KeyboardWalkTest, EveryPageTakesTheKeyboardMovesAndLeaves) {
  const Keys enter{Qt::Key_Return};
  const Row rows[] = {
      // The shell's pages, opened from their sidebar entry; Escape goes back to it.
      {"search", "/home", "destination:/search", enter, "searchField", Qt::Key(0), {}},
      {"home", "/live", "destination:/home", enter, "*", Qt::Key_Down, {}},
      {"live", "/home", "destination:/live", enter, "channel-n1", Qt::Key_Down, {}},
      {"guide", "/home", "destination:/guide", enter, "*", Qt::Key_Down, {}},
      {"movies", "/home", "destination:/movies", enter, "*", Qt::Key_Down, {}},
      {"series", "/home", "destination:/series", enter, "*", Qt::Key_Down, {}},
      // Nothing kept yet: the page holds one button.
      {"favorites", "/home", "destination:/favorites", enter, "emptyAction", Qt::Key(0), {}},
      {"settings", "/home", "destination:/settings", enter, "language-tile", Qt::Key_Down, {}},
      // Pages opened over a page; Escape does what their back control does.
      // A film without related posters has nothing below its buttons: Up to the way back.
      {"movie-detail", "/movies", "cell-m1", enter, "playButton", Qt::Key_Up, {}},
      {"series-detail", "/series", "cell-show1", enter, "playButton", Qt::Key_Down, {}},
      {"add-playlist", "/settings", "addPlaylistRow", enter, "*", Qt::Key_Down, {}},
      {"speed-test", "/settings", "networkCheckRow", enter, "startTestButton", Qt::Key(0), {}},
      // Read-only pages start on their back button.
      {"diagnostics", "/settings", "diagnosticsRow", enter, "legalBackButton", Qt::Key(0), {}},
      {"terms", "/settings", "settings-terms", enter, "legalBackButton", Qt::Key(0), {}},
      {"faq", "/settings", "settings-faq", enter, "*", Qt::Key_Down, {}},
      {"licenses", "/settings", "licensesRow", enter, "*", Qt::Key_Down, {}},
      {"multiscreen", "/live", "open-multiscreen", enter, "tile-0", Qt::Key(0), {}},
      {"player", "/live", "channel-n1", enter, "live-play-pause", Qt::Key_Right, {}},
  };
  // Each row starts from its own page: one that fails leaves the next to run.
  for (const Row& row : rows) walk(row);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardWalkTest,
                         ::testing::Values(Screen{"en", {1280, 800}}, Screen{"ar", {1280, 800}},
                                           Screen{"ar", {900, 600}}),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace kelv
