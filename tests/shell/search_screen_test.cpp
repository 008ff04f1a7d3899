// The search page over the shell's catalogue: the debounced search and the
// recent searches, the parental lock, and the rendered page driven with the
// keyboard and the mouse.
#include "core/utils/text_normalizer.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"
#include "features/search/application/search_providers.h"
#include "features/search/presentation/search_view_model.h"
#include "features/settings/application/parental_control_controller.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/focus_ring.h"
#include "support/mouse_click.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace kelv {
namespace {

// Seeds once per process: SetUp calls this before every test, but the rows stay in the shared
// shell app's database, so the static flag skips every later call. All rows belong to playlist p1
// and are picked so that "oce" and "ocean" match one item of each kind.
void seedSearchCatalogue() {
  static bool seeded = false;
  if (seeded) return;
  seeded = true;
  // Milliseconds since the epoch, used both for the programme's air window and for the update
  // stamps below.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  test::shellApp().data.seed([now](SQLite::Database& db) {
    const auto norm = [](const char* text) { return TextNormalizer::normalize(std::string(text)); };
    // One channel in the "kids" category and one in "adult", for the parental lock test; the
    // accented "Océan" lets the sort test tell display-name order apart. Each norm_name is filled
    // with TextNormalizer's form of the name, bound to the two placeholders in order.
    sql::execute(
        db,
        "INSERT INTO channels (id, playlist_id, name, norm_name, stream_url, category_id, category_name, "
        "tvg_id) VALUES ('sc1', 'p1', 'Océan News', ?, 'http://127.0.0.1:9/sc1', 'kids', 'Kids', 'tv.sc1'), "
        "('sc2', 'p1', 'Ocean Night', ?, 'http://127.0.0.1:9/sc2', 'adult', 'Adult', 'tv.sc2')",
        norm("Océan News"), norm("Ocean Night"));
    // The id holds a space on purpose: the tests find its card as "result-movie-sm 1" and expect
    // the detail route to carry it as "sm%201".
    sql::execute(db,
                 "INSERT INTO vod_items (id, playlist_id, title, norm_title, stream_url, year) "
                 "VALUES ('sm 1', 'p1', 'Ocean Movie', ?, 'http://127.0.0.1:9/sm1', 2019)",
                 norm("Ocean Movie"));
    sql::execute(
        db, "INSERT INTO series (id, playlist_id, title, norm_title) VALUES ('ss1', 'p1', 'Ocean Deep', ?)",
        norm("Ocean Deep"));
    // Season 2, episode 5 of series ss1; the first test expects the subtitle "Ocean Deep · S2 ·
    // E5" built from these.
    sql::execute(
        db,
        "INSERT INTO episodes (id, series_id, playlist_id, season_number, episode_number, title, norm_title, "
        "stream_url) VALUES ('se1', 'ss1', 'p1', 2, 5, 'The Ocean Floor', ?, 'http://127.0.0.1:9/se1')",
        norm("The Ocean Floor"));
    // On the adult channel's guide id, from a minute ago to an hour ahead, so it is on air now and
    // the kids profile test can expect it hidden along with its channel.
    sql::execute(db,
                 "INSERT INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, end_utc) "
                 "VALUES ('tv.sc2', 'p1', 'Ocean Tonight', ?, ?, ?)",
                 norm("Ocean Tonight"), now - 60000, now + 3600000);
    sql::execute(db, "UPDATE playlists SET last_updated = ? WHERE id = 'p1'", now);
    sql::execute(db, "INSERT OR REPLACE INTO epg_meta (playlist_id, last_updated) VALUES ('p1', ?)", now);
  });
}

// A null item fails the test here and skips the click; because the assertion is inside a helper,
// only this function returns and the caller goes on.
void click(QQuickWindow& window, QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  test::clickCentre(window, *item);
}

// Key by key, as a user types (QTest::keyClicks takes widgets only).
void typeText(QQuickWindow& window, const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(&window, *c);
}

// Each test starts in English, with the catalogue seeded, the profile "me" active and the router
// on /search, so route checks after a click compare against a known start.
class SearchScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    seedSearchCatalogue();
    Profile me;
    me.id = "me";
    me.name = "Me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
    app().router().go(QStringLiteral("/search"));
  }
  static test::ShellApp& app() { return test::shellApp(); }
  // Read afresh on every call, so a KELV_WAIT condition that calls it polls the repository until
  // the asynchronous save lands.
  static std::vector<std::string> recent() {
    return test::runTask(app().container->read(libraryRepositoryProvider)->getRecentSearches("me"));
  }
};

// Three queries set back to back fall inside one pause, so the debounce should emit resultsShown
// once, for "oce". After the wait, draining events and checking the count again proves no late
// second search arrives.
TEST_F(SearchScreenTest, APauseRunsOneSearchForTheLastTextAndSavesLongQueries) {
  SearchViewModel vm(*app().container);
  // Fatal mode aborts the test on the first model rule the channel model breaks while its rows
  // change.
  QAbstractItemModelTester tester(vm.channels(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy shown(&vm, &SearchViewModel::resultsShown);
  vm.setQuery(QStringLiteral("o"));
  vm.setQuery(QStringLiteral("oc"));
  vm.setQuery(QStringLiteral("oce"));
  KELV_WAIT_EQ(shown.count(), 1);
  test::drainEvents();
  EXPECT_EQ(shown.count(), 1) << "one search for the burst";
  EXPECT_EQ(vm.view(), QStringLiteral("results"));
  // Both channels match because the search runs on the normalized names, so "Océan" matches "oce".
  ASSERT_EQ(vm.channels()->rowCount(), 2);
  // By display name: a plain "e" sorts before an accented one.
  EXPECT_EQ(vm.channels()->rows().front().title, QStringLiteral("Ocean Night"));
  // The accented channel sorts last; its subtitle is its category name.
  EXPECT_EQ(vm.channels()->rows().back().subtitle, QStringLiteral("Kids"));
  EXPECT_EQ(vm.movies()->rows().front().subtitle, QStringLiteral("2019"));
  EXPECT_EQ(vm.episodes()->rows().front().subtitle, QStringLiteral("Ocean Deep · S2 · E5"));
  ASSERT_EQ(vm.programmes()->rowCount(), 1);
  EXPECT_FALSE(vm.programmes()->rows().front().subtitle.isEmpty());
  // Three characters are long enough to be saved; saving is asynchronous, hence the wait.
  KELV_WAIT_TRUE(!recent().empty() && recent().front() == "oce");

  // A new search still runs for two characters (the count reaches 2) but is not saved, so the
  // front recent entry stays "oce".
  vm.setQuery(QStringLiteral("oc"));
  KELV_WAIT_EQ(shown.count(), 2);
  EXPECT_EQ(vm.view(), QStringLiteral("results"));
  test::drainEvents();
  EXPECT_EQ(recent().front(), "oce") << "two characters are not saved";

  // Whitespace only still emits resultsShown (third time) but shows the idle view rather than
  // results.
  vm.setQuery(QStringLiteral("   "));
  KELV_WAIT_EQ(shown.count(), 3);
  EXPECT_EQ(vm.view(), QStringLiteral("idle"));
  vm.setQuery(QStringLiteral("zzzz"));
  KELV_WAIT_EQ(shown.count(), 4);
  EXPECT_EQ(vm.view(), QStringLiteral("noResults"));
}

// Locks the adult category without setting a PIN. With an adult profile the lock has no effect and
// both channels are found; switching to a kids profile re-filters the shown results without a new
// query.
TEST_F(SearchScreenTest, AKidsProfileDoesNotFindALockedChannelOrItsProgrammes) {
  app().container->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    auto copy = s;
    copy.lockedCategoryIds = {"adult"};
    return copy;
  });
  SearchViewModel vm(*app().container);
  QSignalSpy shown(&vm, &SearchViewModel::resultsShown);
  vm.setQuery(QStringLiteral("ocean"));
  KELV_WAIT_EQ(shown.count(), 1);
  EXPECT_EQ(vm.channels()->rowCount(), 2) << "no PIN and not a kids profile: the lock is off";

  Profile kid;
  // The same id keeps the fixture's recent searches and library; only isKids changes.
  kid.id = "me";
  kid.name = "Kid";
  kid.isKids = true;
  app().container->set(activeProfileProvider, std::optional<Profile>(kid));
  KELV_WAIT_EQ(shown.count(), 2) << "the shown results follow the profile at once";
  ASSERT_EQ(vm.channels()->rowCount(), 1);
  EXPECT_EQ(vm.channels()->rows().front().id, QStringLiteral("sc1"));
  EXPECT_EQ(vm.programmes()->rowCount(), 0) << "Ocean Tonight airs on the locked channel";

  // Unlocks again, since every later test shares the same app and expects both channels.
  app().container->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    auto copy = s;
    copy.lockedCategoryIds.clear();
    return copy;
  });
}

// Drives the rendered page with keys only. Down from the field lands on the first channel card,
// sc2 (Ocean Night sorts first), with the focus item being the card's artwork so its ring shows;
// Right moves to sc1, Down to the movie row, Up back to the channels, and Return plays.
TEST_F(SearchScreenTest, TheKeyboardTypesMovesIntoResultsPlaysAndClears) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml"), {});
  ASSERT_NE(page.item, nullptr);
  auto* field = page.find<QQuickItem>(QStringLiteral("searchField"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
  KELV_WAIT_TRUE(field->hasActiveFocus());

  typeText(page.window, "ocean");
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("result-channel-sc1")) != nullptr);
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("ocean"));

  QTest::keyClick(&page.window, Qt::Key_Down);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("result-channel-sc2"))->hasActiveFocus());
  EXPECT_EQ(page.window.activeFocusItem()->objectName(), QStringLiteral("wideArtwork"))
      << "the card shows its ring";
  QTest::keyClick(&page.window, Qt::Key_Right);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("result-channel-sc1"))->hasActiveFocus());
  QTest::keyClick(&page.window, Qt::Key_Down);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("result-movie-sm 1"))->hasActiveFocus());
  QTest::keyClick(&page.window, Qt::Key_Up);
  QTest::keyClick(&page.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/player"));
  // The router returns to /search, but the same window and page stay in use for the rest of the
  // test.
  app().router().go(QStringLiteral("/search"));

  // Typing away from the field goes on in the field (space still activates a card).
  typeText(page.window, "s");
  EXPECT_TRUE(field->hasActiveFocus());
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("oceans"));

  // Escape empties the field, puts the view model back to idle and leaves focus on the field.
  QTest::keyClick(&page.window, Qt::Key_Escape);
  EXPECT_EQ(field->property("text").toString(), QString());
  auto* vm = page.item->property("viewModel").value<SearchViewModel*>();
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(vm->view(), QStringLiteral("idle"));
  EXPECT_TRUE(field->hasActiveFocus());
}

// The recent search is stored before the page opens, so the page lists it as "recent-" plus the
// query. Clicking it fills the field and runs the search.
TEST_F(SearchScreenTest, TheMouseChoosesARecentSearchOpensAMovieAndClears) {
  test::runTask(app().container->read(libraryRepositoryProvider)->addRecentSearch("me", "ocean movie"));
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml"), {});
  ASSERT_NE(page.item, nullptr);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("recent-ocean movie")) != nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
  test::drainEvents();
  click(page.window, page.find<QQuickItem>(QStringLiteral("recent-ocean movie")));
  auto* field = page.find<QQuickItem>(QStringLiteral("searchField"));
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("ocean movie"));

  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("result-movie-sm 1")) != nullptr &&
                 page.find<QQuickItem>(QStringLiteral("result-movie-sm 1"))->isVisible());
  // No channel matches "ocean movie"; the row is hidden and also collapsed to zero height.
  auto* channels = page.find<QQuickItem>(QStringLiteral("channelsRow"));
  EXPECT_FALSE(channels->isVisible()) << "a kind without matches takes no room";
  EXPECT_EQ(channels->height(), 0);
  click(page.window, page.find<QQuickItem>(QStringLiteral("result-movie-sm 1")));
  EXPECT_EQ(app().router().location(), QStringLiteral("/movies/detail/sm%201"));
  app().router().go(QStringLiteral("/search"));

  // Clearing the query brings the recent searches back into view.
  click(page.window, page.find<QQuickItem>(QStringLiteral("clearSearch")));
  EXPECT_EQ(field->property("text").toString(), QString());
  EXPECT_TRUE(page.find<QQuickItem>(QStringLiteral("recentSearches"))->isVisible());
}

// A programme row names its channel and opens the guide's sheet, from the
// mouse and from the keyboard; watching from it and coming back shows the
// same query and results.
TEST_F(SearchScreenTest, AProgrammeOpensItsSheetAndTheWayBackKeepsTheSearch) {
  // The inner block destroys the first window before the second is made, the way the page is
  // rebuilt after returning from the player.
  const QString url = QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml");
  {
    test::QmlWindow page(url, {});
    auto* field = page.find<QQuickItem>(QStringLiteral("searchField"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    KELV_WAIT_TRUE(field->hasActiveFocus());
    typeText(page.window, "ocean");
    QQuickItem* row = nullptr;
    // The row must be laid out with a size, or the click below could miss it.
    KELV_WAIT_TRUE((row = page.find<QQuickItem>(QStringLiteral("programme-0"))) != nullptr &&
                   row->isVisible() && row->width() > 0 && row->height() > 0);
    // The subtitle starts with the channel's name and a separator, so "Ocean Night" is named for
    // the programme.
    EXPECT_TRUE(row->findChild<QQuickItem*>(QStringLiteral("programmeSubtitle"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Ocean Night · ")));
    EXPECT_TRUE(page.textsFit({QStringLiteral("programmeSubtitle")}));
    ASSERT_TRUE(page.click(row));
    auto* sheet = page.find<QObject>(QStringLiteral("programSheet"));
    ASSERT_NE(sheet, nullptr);
    KELV_WAIT_TRUE(sheet->property("opened").toBool());
    EXPECT_EQ(page.find<QObject>(QStringLiteral("sheetTitle"))->property("text").toString(),
              QStringLiteral("Ocean Tonight"));
    EXPECT_TRUE(page.find<QObject>(QStringLiteral("sheetInfo"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Ocean Night · ")));
    EXPECT_FALSE(page.find<QQuickItem>(QStringLiteral("watchFromStartButton"))->isVisible())
        << "the channel keeps no past";
    page.grab(QStringLiteral("search-programme-sheet"));
    ASSERT_TRUE(page.click(QStringLiteral("watchLiveButton")));
    EXPECT_EQ(app().router().location(), QStringLiteral("/player"));
  }

  // Back from the player the page is made again, with the search as it was.
  app().router().go(QStringLiteral("/search"));
  // A fresh page with nothing typed: the "ocean" it shows must come from state kept outside the
  // window, not from the destroyed page.
  test::QmlWindow page(url, {});
  auto* field = page.find<QQuickItem>(QStringLiteral("searchField"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("ocean"));
  QQuickItem* row = nullptr;
  KELV_WAIT_TRUE((row = page.find<QQuickItem>(QStringLiteral("programme-0"))) != nullptr &&
                 row->isVisible() && row->height() > 0);
  KELV_WAIT_TRUE(field->hasActiveFocus());
  // At most eight presses, stopping as soon as the row has focus, so a broken key path fails the
  // assertion below instead of looping forever.
  for (int i = 0; i < 8 && !row->hasActiveFocus(); ++i) QTest::keyClick(&page.window, Qt::Key_Down);
  ASSERT_TRUE(row->hasActiveFocus()) << "Down from the field reaches the programmes";
  QTest::keyClick(&page.window, Qt::Key_Return);
  auto* sheet = page.find<QObject>(QStringLiteral("programSheet"));
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  // The open sheet takes focus on its watch button; Escape closes it and focus must return to the
  // row that opened it.
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("watchLiveButton"))->hasActiveFocus());
  QTest::keyClick(&page.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!sheet->property("visible").toBool());
  KELV_WAIT_TRUE(row->hasActiveFocus());

  ASSERT_TRUE(page.click(QStringLiteral("clearSearch")));
  EXPECT_EQ(field->property("text").toString(), QString());
}

// The same search saved in two casings is listed once; the spelling from the later save is the one
// shown.
TEST_F(SearchScreenTest, RecentSearchesDifferingOnlyInCaseShowOnce) {
  const auto library = app().container->read(libraryRepositoryProvider);
  test::runTask(library->addRecentSearch("me", "OCEAN DEEP"));
  test::runTask(library->addRecentSearch("me", "Ocean Deep"));
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml"), {});
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("recent-Ocean Deep")) != nullptr);
  EXPECT_EQ(page.find<QQuickItem>(QStringLiteral("recent-OCEAN DEEP")), nullptr);
}

// The results and a programme's sheet in English and in Arabic, on a large
// and a small window, saved for a person to look at.
class SearchScreenTour : public SearchScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The language is app-wide state on the shared app, so each case puts English back for the tests
  // that follow.
  void TearDown() override { test::useLanguage(*app().container, "en"); }
};

// For each size, a new page is searched and saved twice, e.g. "search-results-ar-900" and
// "search-programme-sheet-ar-900". Resetting lastSearchProvider at the end of each pass keeps the
// next page from starting with "ocean" already restored, which would make the typing append to it.
TEST_P(SearchScreenTour, ResultsAndAProgrammeSheet) {
  test::useLanguage(*app().container, GetParam());
  for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
    test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml"), {},
                         size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    typeText(page.window, "ocean");
    QQuickItem* row = nullptr;
    KELV_WAIT_TRUE((row = page.find<QQuickItem>(QStringLiteral("programme-0"))) != nullptr &&
                   row->isVisible() && row->width() > 0 && row->height() > 0);
    const QString suffix = QStringLiteral("-%1-%2").arg(QLatin1String(GetParam())).arg(size.width());
    page.grab(QStringLiteral("search-results") + suffix);
    ASSERT_TRUE(page.click(row));
    KELV_WAIT_TRUE(page.find<QObject>(QStringLiteral("programSheet"))->property("opened").toBool());
    page.grab(QStringLiteral("search-programme-sheet") + suffix);
    app().container->set(lastSearchProvider, LastSearch{});
  }
}

// A click on a result half out of view leaves the results where they are,
// under the pointer; the keys then scroll what they reach into view.
TEST_P(SearchScreenTour, AClickScrollsNothingAndTheKeysReveal) {
  // Scrolls the series card half out of view, clicks its visible half, and checks the click leaves
  // contentY alone while the arrow keys scroll the card fully into view.
  test::useLanguage(*app().container, GetParam());
  for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
    SCOPED_TRACE(size.width());
    test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml"), {},
                         size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    typeText(page.window, "ocean");
    auto* results = page.find<QQuickItem>(QStringLiteral("searchResults"));
    ASSERT_NE(results, nullptr);
    QQuickItem* series = nullptr;
    KELV_WAIT_TRUE((series = page.find<QQuickItem>(QStringLiteral("result-series-ss1"))) != nullptr &&
                   series->isVisible() && series->height() > 0);
    QQuickTest::qWaitForPolish(&page.window);
    // GIVEN the series result with its lower half below the results' edge
    const auto* content = results->property("contentItem").value<QQuickItem*>();
    // The card's top in the scrolled content's coordinates, independent of the current scroll.
    const qreal top = series->mapToItem(content, QPointF(0, 0)).y();
    // A whole pixel, as the wheel or a drag leaves it: at rest Qt's
    // flickable snaps any part of a pixel, a click's release too.
    const qreal scrolled = std::ceil(top + series->height() / 2 - results->height());
    // If everything already fits, no scroll can hide half the card and the test has nothing to
    // check.
    ASSERT_GT(scrolled, 0) << "the results fit the window";
    results->setProperty("contentY", scrolled);
    QQuickTest::qWaitForPolish(&page.window);

    // WHEN it is clicked in the half that shows
    QTest::mouseClick(&page.window, Qt::LeftButton, {},
                      series->mapToScene(QPointF(series->width() / 2, series->height() / 4)).toPoint());
    KELV_WAIT_TRUE(series->hasActiveFocus());
    test::drainEvents();
    // THEN nothing scrolls
    EXPECT_DOUBLE_EQ(results->property("contentY").toReal(), scrolled);

    // and the keys, from there, scroll what they reach whole into view with its ring
    QTest::keyClick(&page.window, Qt::Key_Up);
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("result-movie-sm 1"))->hasActiveFocus());
    QTest::keyClick(&page.window, Qt::Key_Down);
    KELV_WAIT_TRUE(series->hasActiveFocus());
    QQuickTest::qWaitForPolish(&page.window);
    const QRectF shown = series->mapRectToItem(results, QRectF(0, 0, series->width(), series->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), results->height());
    EXPECT_TRUE(test::focusRingDrawn(page.window));
    // Cleared so the next size starts with an empty page.
    app().container->set(lastSearchProvider, LastSearch{});
  }
}

// Each test of the tour runs once in English and once in Arabic, right to left.
INSTANTIATE_TEST_SUITE_P(Languages, SearchScreenTour, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kelv
