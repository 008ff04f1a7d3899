// Places of the app walked with the keyboard alone, in English and Arabic
// (Arabic also on a 900 x 600 window), each key checked for where it lands
// and that the ring shows there: the buttons and related posters of a movie's
// page, the way back from each kind of source's form, and a recent search
// chosen by the keyboard. Screens land in build/tests/screens/links-*.png.
#include "domain/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"
#include "shell/shell_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"

#include <QPointer>
#include <QTest>

#include <tuple>

namespace kelv {
namespace {

// A language on a window size.
using Screen = std::tuple<const char*, QSize>;

class KeyboardLinksWalkTest : public ::testing::TestWithParam<Screen> {
 protected:
  static test::ShellApp& app() { return test::shellApp(); }

  static void SetUpTestSuite() {
    app().data.seed([](SQLite::Database& db) {
      test::seedCategory(db, {.id = "ring", .kind = "vod", .name = "Ring", .sortIndex = 9});
      for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        test::seedMovie(db, {.id = "ring" + n,
                             .title = "ring film " + n,
                             .categoryId = "ring",
                             .addedAt = 1000 - i,
                             .year = 1990 + i});
      }
      test::seedSeries(db, {.id = "ringshow", .title = "ring film saga"});
    });
    test::runTask(app().container->read(libraryRepositoryProvider)->addRecentSearch("me", "ring film"));
  }

  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
    test::useLanguage(*app().container, std::get<0>(GetParam()));
    app().router().go(QStringLiteral("/home"));
    screen = std::make_unique<test::ScreenWindow>(*app().container,
                                                  QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"),
                                                  QVariantMap{}, std::get<1>(GetParam()));
    screen->window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen->window));
  }
  void TearDown() override {
    screen.reset();
    test::useLanguage(*app().container, "en");
  }

  [[nodiscard]] bool arabic() const { return std::string_view(std::get<0>(GetParam())) == "ar"; }
  // Right and Left as the reading direction turns them.
  [[nodiscard]] Qt::Key forward() const { return arabic() ? Qt::Key_Left : Qt::Key_Right; }
  [[nodiscard]] Qt::Key backward() const { return arabic() ? Qt::Key_Right : Qt::Key_Left; }

  // Presses `key`; the keyboard lands on `name` (or inside it), ringed.
  [[nodiscard]] ::testing::AssertionResult press(Qt::Key key, const QString& name) {
    QTest::keyClick(&screen->window, key);
    auto landed = test::keyboardOnDrawn(screen->window, name);
    if (!landed) landed << " (after " << QTest::toString(key) << ")";
    return landed;
  }

  void shoot(const QString& what) {
    const QSize size = std::get<1>(GetParam());
    screen->grab(QStringLiteral("links-%1-%2-%3x%4")
                     .arg(what, QString::fromLatin1(std::get<0>(GetParam())))
                     .arg(size.width())
                     .arg(size.height()));
  }

  QString focusName() const {
    const QQuickItem* focus = screen->window.activeFocusItem();
    return focus ? focus->objectName() : QString();
  }

  std::unique_ptr<test::ScreenWindow> screen;
};

// Favourite stands beside Play; the related posters are one row below, each
// ringed in turn, and Enter opens the one that has the keyboard.
TEST_P(KeyboardLinksWalkTest, AMoviesButtonsAndRelatedPostersGoByTheArrows) {
  app().router().go(QStringLiteral("/movies"));
  app().router().push(QStringLiteral("/movies/detail/ring1"));
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("playButton")));
  ASSERT_TRUE(press(forward(), QStringLiteral("favoriteButton")));
  ASSERT_TRUE(press(backward(), QStringLiteral("playButton")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shown(QStringLiteral("related-2")) != nullptr; }, 10000));

  ASSERT_TRUE(press(Qt::Key_Down, QStringLiteral("related-0")));
  EXPECT_EQ(focusName(), QStringLiteral("posterArtwork"));
  ASSERT_TRUE(press(forward(), QStringLiteral("related-1")));
  EXPECT_EQ(focusName(), QStringLiteral("posterArtwork")) << "the poster, not the cell around it";
  ASSERT_TRUE(press(forward(), QStringLiteral("related-2")));
  ASSERT_TRUE(press(backward(), QStringLiteral("related-1")));
  shoot(QStringLiteral("related"));
  ASSERT_TRUE(press(Qt::Key_Up, QStringLiteral("playButton")));
  ASSERT_TRUE(press(Qt::Key_Down, QStringLiteral("related-1")));

  const QString title = screen->shown(QStringLiteral("related-1"))->property("title").toString();
  QTest::keyClick(&screen->window, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QQuickItem* shown = screen->shown(QStringLiteral("detailTitle"));
        return shown && shown->property("text").toString() == title;
      },
      10000))
      << "Enter did not open " << title.toStdString();
  EXPECT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("playButton")));
}

// Escape from a form goes back to the kind of source that opened it.
TEST_P(KeyboardLinksWalkTest, EscapeFromAFormGoesBackToItsKindOfSource) {
  const std::pair<const char*, int> kinds[] = {
      {"sourceXtream", 0}, {"sourceM3uUrl", 1}, {"sourceLocalFile", 2}, {"sourceDirectStream", 3}};
  app().router().go(QStringLiteral("/settings"));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (row = screen->shown(QStringLiteral("addPlaylistRow"))) != nullptr; }, 10000));
  test::ScreenWindow::scrollTo(row);
  row->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("sourceXtream")));
  for (const auto& [kind, downs] : kinds) {
    SCOPED_TRACE(kind);
    const QString name = QString::fromLatin1(kind);
    for (int i = 0; i < downs; ++i) QTest::keyClick(&screen->window, Qt::Key_Down);
    ASSERT_TRUE(test::keyboardOnDrawn(screen->window, name));
    QTest::keyClick(&screen->window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shown(name) == nullptr; }, 10000)) << "no form opened";
    // The file's form opens the system's file picker over it, which a test
    // cannot drive: it is cancelled as its own Cancel does.
    if (name == QLatin1String("sourceLocalFile")) {
      auto* picker = screen->find<QObject>(QStringLiteral("filePicker"));
      ASSERT_NE(picker, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("visible").toBool(); }, 10000));
      QMetaObject::invokeMethod(picker, "reject");
      ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }, 10000));
    }
    if (name == QLatin1String("sourceM3uUrl")) {
      // The form's fields go by Up and Down as well as by Tab.
      ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("nameField")));
      EXPECT_TRUE(press(Qt::Key_Down, QStringLiteral("urlField")));
      EXPECT_TRUE(press(Qt::Key_Up, QStringLiteral("nameField")));
    }
    QTest::keyClick(&screen->window, Qt::Key_Escape);
    ASSERT_TRUE(test::keyboardOnDrawn(screen->window, name)) << "Escape from its form";
    shoot(QStringLiteral("source-") + name);
    // Up to the first kind for the next.
    for (int i = 0; i < downs; ++i) QTest::keyClick(&screen->window, Qt::Key_Up);
  }
}

// Enter on a recent search shows its results with the keyboard on the first
// of them; Down and Up go by the rows of results.
TEST_P(KeyboardLinksWalkTest, ARecentSearchChosenByTheKeyboardLandsOnItsFirstResult) {
  app().router().go(QStringLiteral("/search"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return screen->shown(QStringLiteral("recent-ring film")) != nullptr; }, 10000));
  QQuickItem* field = screen->shown(QStringLiteral("searchField"));
  ASSERT_NE(field, nullptr);
  field->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(press(Qt::Key_Down, QStringLiteral("recent-ring film")));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("moviesRow")));
  const QQuickItem* first = screen->window.activeFocusItem();
  EXPECT_TRUE(first->isVisible() && first->objectName() == QLatin1String("posterArtwork"));
  shoot(QStringLiteral("recent-search"));
  ASSERT_TRUE(press(Qt::Key_Down, QStringLiteral("result-series-ringshow")));
  ASSERT_TRUE(press(Qt::Key_Up, QStringLiteral("moviesRow")));
  ASSERT_TRUE(press(Qt::Key_Up, QStringLiteral("searchField")));
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardLinksWalkTest,
                         ::testing::Values(Screen{"en", {1280, 800}}, Screen{"ar", {1280, 800}},
                                           Screen{"ar", {900, 600}}),
                         [](const auto& info) {
                           const QSize size = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param)) + "_" + std::to_string(size.width());
                         });

}  // namespace
}  // namespace kelv
