// The movies and series pages and their detail pages on the rendered window,
// driven with the mouse, over a real database and a loopback panel.
#include "domain/repositories/repository_providers.h"
#include "features/library/application/library_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/settings/application/parental_control_controller.h"
#include "l10n/l10n.h"
#include "library_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"
#include "support/focus_ring.h"
#include "support/house_ads.h"
#include "support/screen_window.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>

#include <string_view>

namespace kelv {
namespace {

class LibraryScreensTest : public ::testing::Test {
 protected:
  // Runs once per test suite, and each of the parameterised suites below derived from this fixture
  // counts as a suite of its own. The guard makes sure the shared database receives this catalogue
  // only on the first call.
  static void SetUpTestSuite() {
    // Once per process: the tour below shares this catalogue.
    static bool seeded = false;
    // std::exchange sets the flag and returns its previous value, so only the very first call
    // falls through to seed.
    if (std::exchange(seeded, true)) return;
    // Everything below goes into the process-wide app's database, so every test in this file reads
    // the same playlist, profile, categories, movies and series.
    test::libraryApp().data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
      test::seedCategory(db, {.id = "action", .kind = "vod", .name = "Action"});
      test::seedCategory(db, {.id = "adult", .kind = "vod", .name = "Late night"});
      // 130 movies, more than one page, so the grid has to load several pages. Each movie is added
      // 1000 ms after the next, so m0 is the newest and comes first under VodSort::recent. The
      // titles all have four digits ("Movie 1000".."Movie 1129"), so name order matches id order
      // and m0 is also first under nameAsc. Only m7 sits in the "adult" category, which the
      // parental test locks. Only m3 has a rating and genres; year cycles, e.g. i = 25 gives 2005.
      for (int i = 0; i < 130; ++i) {
        test::seedMovie(db,
                        {.id = "m" + std::to_string(i),
                         .title = "Movie " + std::to_string(1000 + i),
                         .categoryId = i == 7 ? "adult" : "action",
                         .addedAt = 1'700'000'000'000 - i * 1000,
                         .year = 2000 + i % 20,
                         .rating = i == 3 ? std::optional(7.5) : std::nullopt,
                         .genres = i == 3 ? std::optional<std::string>("Drama, Thriller") : std::nullopt});
      }
      // Twelve series: with an ad, 8 fill the lead grid and 4 the poster grid. Without one,
      // indices 0..11 fill a single grid.
      for (int i = 0; i < 12; ++i) {
        test::seedSeries(db, {.id = "s" + std::to_string(i),
                              .title = "Series " + std::to_string(100 + i),
                              .addedAt = 1'700'000'000'000 - i * 1000});
      }
      // A listed season without episodes beside one with.
      test::seedSeason(db, "s0", 1);
      // Season 2 of s0 is listed but has no episode, unlike season 1 below; the empty-season tests
      // switch to it.
      test::seedSeason(db, "s0", 2);
      test::seedEpisode(db, {.id = "s0e1", .seriesId = "s0", .season = 1, .episode = 1});
    });
  }
  // The app and its container are shared by every test, so this resets per test what earlier tests
  // may have changed. It sets English, sets profile "me" (the seeded profile, and the owner of the
  // playback entry saved later) as active, and restores the recent sort that the first test
  // switches to nameAsc.
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    Profile me;
    me.id = "me";
    me.name = "Me";
    app.container.set(activeProfileProvider, std::optional<Profile>(me));
    app.container.set(movieSortProvider, VodSort::recent);
  }

  // A reference to the one app instance; nothing here owns or recreates it.
  test::LibraryApp& app = test::libraryApp();
};

TEST_F(LibraryScreensTest, TheGridPagesToTheEndSortsByMouseAndOpensAMovie) {
  test::PageWindow page(app, QStringLiteral("MoviesScreen"), {});
  auto* grid = page.find(QStringLiteral("posterGrid"));
  ASSERT_NE(grid, nullptr);
  KELV_WAIT_TRUE(grid->isVisible());

  // Scrolling to the end loads every page; the trailing cell then goes.
  auto* library = page.item->property("viewModel").value<QObject*>();
  // Each round scrolls to the end and waits up to 2 s for itemCount to grow. At most 10 rounds
  // run, and the loop stops early at 130. The qWaitFor result is discarded because the waits below
  // decide the outcome.
  for (int i = 0; i < 10 && library->property("itemCount").toInt() < 130; ++i) {
    const int before = library->property("itemCount").toInt();
    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    (void)QTest::qWaitFor([&] { return library->property("itemCount").toInt() > before; }, 2000);
  }
  KELV_WAIT_EQ(library->property("itemCount").toInt(), 130);
  // The grid's count equals the model's 130 only when no trailing loading cell remains and no lead
  // grid has taken the first eight items.
  KELV_WAIT_EQ(grid->property("count").toInt(), 130) << "without an ad, one grid holds every item";

  page.click(page.find(QStringLiteral("sortButton")));
  auto* byName = page.find(QStringLiteral("sort-nameAsc"));
  KELV_WAIT_TRUE(byName != nullptr && byName->isVisible());
  page.click(byName);
  // Picking the menu entry must write the choice into movieSortProvider, not only into the page.
  KELV_WAIT_EQ(app.container.read(movieSortProvider), VodSort::nameAsc);
  KELV_WAIT_TRUE(page.find(QStringLiteral("cell-m0")) != nullptr);
  // contentY equal to originY minus topMargin is the grid's top position, so re-sorting has to
  // reset the scroll.
  EXPECT_EQ(grid->property("contentY").toDouble(),
            grid->property("originY").toDouble() - grid->property("topMargin").toDouble())
      << "a new order starts at the top";

  auto* first = page.find(QStringLiteral("cell-m0"));
  // The click goes to the poster artwork inside the cell, the part of the delegate that reacts to
  // the mouse in this test.
  page.click(first->findChild<QQuickItem*>(QStringLiteral("posterArtwork")));
  EXPECT_EQ(app.router().location(), QStringLiteral("/movies/detail/m0"));
}

// Asks the QML view for the delegate at index through the meta-object system. The result is null
// when the view has not created that delegate or the call fails, so callers wait on it or check
// for null.
QQuickItem* cellAt(QQuickItem* grid, int index) {
  QQuickItem* cell = nullptr;
  QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, index));
  return cell;
}

// Scene coordinates let the tests compare vertical positions of items that live in different
// grids, such as the lead grid, the ad and the poster grid.
double top(QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); }
double bottom(QQuickItem* item) { return item->mapToScene(QPointF(0, item->height())).y(); }

TEST_F(LibraryScreensTest, AHouseAdFollowsTheEighthPosterAndTheItemsAfterItOpenThemselves) {
  // The feed is stored and the ad rotation started on the app's ad clock, so both pages below have
  // an ad to show.
  test::storeHouseFeed(app.container);
  test::startHouseAds(app.container, app.adNow);
  struct Case {
    const char* page;
    const char* ad;
    const char* detail;
  };
  // The same checks run on the movies page and the series page. Each case names the page, the ad's
  // objectName and the route prefix its detail pages use.
  for (const Case& c : {Case{"MoviesScreen", "moviesInlineAd", "/movies/detail/"},
                        Case{"SeriesScreen", "seriesInlineAd", "/series/detail/"}}) {
    SCOPED_TRACE(c.page);
    test::PageWindow page(app, QString::fromLatin1(c.page), {});
    QQuickItem* ad = nullptr;
    // The ad is found once it exists and has grown past this height, i.e. once its content has
    // been laid out.
    KELV_WAIT_TRUE((ad = page.find(QString::fromLatin1(c.ad))) != nullptr && ad->height() > 112);
    // Either house card may be the one shown, so both names are tried.
    QQuickItem* card = test::findItem(ad, QStringLiteral("house-ad-tap-house-a"));
    if (!card) card = test::findItem(ad, QStringLiteral("house-ad-tap-house-b"));
    ASSERT_NE(card, nullptr);
    auto* lead = page.find(QStringLiteral("leadGrid"));
    auto* grid = page.find(QStringLiteral("posterGrid"));
    // With an ad, the first eight items live in leadGrid and the rest in posterGrid from its index
    // 0, so cellAt(grid, 0) is the ninth item.
    ASSERT_EQ(lead->property("count").toInt(), 8);
    QQuickItem* ninth = nullptr;
    KELV_WAIT_TRUE((ninth = cellAt(grid, 0)) != nullptr && (top(ninth) >= bottom(ad)));
    EXPECT_GE(top(ad), bottom(cellAt(lead, 7))) << "the ad stands between the eighth item and the ninth";

    // From the category rail, where the focus starts, Tab reaches the grid;
    // the arrows pass through the ad between the items before and after it,
    // and Enter opens the item that has the focus.
    page.window.requestActivate();
    // Key events from QTest only reach focus items once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    const auto focusIn = [&](QQuickItem* item) {
      return page.window.activeFocusItem() == item || item->isAncestorOf(page.window.activeFocusItem());
    };
    // Tabs from the category rail until the focus is in either grid. focusIn also counts
    // descendants, so a focused cell inside the grid counts. The 40 presses bound the search.
    for (int i = 0; i < 40 && !focusIn(grid); ++i) QTest::keyClick(&page.window, Qt::Key_Tab);
    ASSERT_TRUE(focusIn(grid));
    // Tab may land in the lead grid, with the ad below it, or in the poster grid, with the ad
    // above it. The arrow is chosen to walk towards the ad.
    const Qt::Key towardsAd = focusIn(lead) ? Qt::Key_Down : Qt::Key_Up;
    for (int i = 0; i < 40 && !focusIn(card); ++i) QTest::keyClick(&page.window, towardsAd);
    ASSERT_TRUE(focusIn(card));
    QTest::keyClick(&page.window, Qt::Key_Up);
    // Columns are the whole cells that fit across. For example, width 1000 and cellWidth 180 give
    // 5 columns; then lastRow = 7 / 5 * 5 = 5, so indices 5..7 form the lead grid's last row, the
    // row Up from the ad must reach.
    const int columns = static_cast<int>(lead->width() / lead->property("cellWidth").toDouble());
    const int lastRow = 7 / columns * columns;
    EXPECT_GE(lead->property("currentIndex").toInt(), lastRow);
    KELV_WAIT_TRUE(focusIn(cellAt(lead, lead->property("currentIndex").toInt())));
    QTest::keyClick(&page.window, Qt::Key_Down);
    KELV_WAIT_TRUE(focusIn(card));
    QTest::keyClick(&page.window, Qt::Key_Down);
    const int below = grid->property("currentIndex").toInt();
    // Down from the ad has to land in the poster grid's first row, i.e. an index below the column
    // count.
    EXPECT_LT(below, columns) << "the first row after the ad";
    QQuickItem* after = cellAt(grid, below);
    KELV_WAIT_TRUE(focusIn(after));
    QTest::keyClick(&page.window, Qt::Key_Return);
    // A cell's objectName is "cell-" plus the item id, so dropping the five-character prefix gives
    // the id the detail route must end with. For example, "cell-m12" gives ".../detail/m12".
    EXPECT_EQ(app.router().location(),
              QLatin1String(c.detail) + after->objectName().mid(QStringLiteral("cell-").size()));

    // A click on the ninth item, the first after the ad, opens the ninth.
    app.router().go(QStringLiteral("/movies"));
    page.click(ninth->findChild<QQuickItem*>(QStringLiteral("posterArtwork")));
    EXPECT_EQ(app.router().location(),
              QLatin1String(c.detail) + ninth->objectName().mid(QStringLiteral("cell-").size()));

    // With the ad above it, the grid still pages to the end as it scrolls.
    auto* library = page.item->property("viewModel").value<QObject*>();
    // Each poll scrolls to the end again, so pages keep loading until the poster grid holds every
    // item but the eight in the lead grid. invokeMethod returns true when the call ran, so it does
    // not end the wait by itself.
    KELV_WAIT_TRUE(QMetaObject::invokeMethod(grid, "positionViewAtEnd") &&
                   grid->property("count").toInt() == library->property("itemCount").toInt() - 8);
    EXPECT_EQ(grid->property("count").toInt(), library->property("itemCount").toInt() - 8)
        << "no trailing cell: every page is there";
  }
}

// Without an ad to show, nothing stands between the eighth poster and the
// ninth: one grid of full rows, which the arrows walk straight down.
TEST_F(LibraryScreensTest, WithoutAnAdTheGridRunsOnWithoutAHole) {
  // An empty feed leaves nothing to show, so neither page splits off a lead grid.
  app.container.set(houseAdFeedProvider, HouseAdFeed{});
  for (const char* kind : {"MoviesScreen", "SeriesScreen"}) {
    SCOPED_TRACE(kind);
    test::PageWindow page(app, QString::fromLatin1(kind), {});
    auto* grid = page.find(QStringLiteral("posterGrid"));
    ASSERT_NE(grid, nullptr);
    // Waiting for the twelfth cell means all twelve series delegates exist before positions are
    // measured.
    KELV_WAIT_TRUE(cellAt(grid, 11) != nullptr);
    EXPECT_EQ(page.find(QStringLiteral("leadGrid"))->property("count").toInt(), 0);
    const int columns = grid->property("columns").toInt();
    const double rowHeight = grid->property("cellHeight").toDouble();
    ASSERT_GT(columns, 1);
    for (int k = 0; k < 12; ++k) {
      const int row = k / columns;
      // Item k sits in row k / columns. For example, with 5 columns item 7 is in row 1 and must
      // stand exactly one cellHeight below item 0, so no gap exists where an ad would be.
      EXPECT_DOUBLE_EQ(top(cellAt(grid, k)), top(cellAt(grid, 0)) + row * rowHeight) << "item " << k;
    }

    page.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    const auto focusIn = [&](QQuickItem* item) {
      // cellAt can return null before the delegate exists, so the null check keeps the wait from
      // dereferencing it.
      return item &&
             (page.window.activeFocusItem() == item || item->isAncestorOf(page.window.activeFocusItem()));
    };
    for (int i = 0; i < 40 && !focusIn(grid); ++i) QTest::keyClick(&page.window, Qt::Key_Tab);
    ASSERT_TRUE(focusIn(grid));
    const int from = grid->property("currentIndex").toInt();
    QTest::keyClick(&page.window, Qt::Key_Down);
    // One Down moves the current index by exactly one row's worth of cells, with no jump over a
    // missing ad.
    EXPECT_EQ(grid->property("currentIndex").toInt(), from + columns);
    KELV_WAIT_TRUE(focusIn(cellAt(grid, from + columns)));
  }
}

TEST_F(LibraryScreensTest, LockedCategoriesLeaveTheGridAndAskForThePinWhenOpenedById) {
  // Sets PIN "1234" and locks the vod category "adult" of playlist "p1", which holds only movie
  // m7.
  app.container.notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    return s.copyWith({.pinHash = hashPin("1234"),
                       .lockedCategories = std::set<LockedCategory>{{CategoryKind::vod, "p1", "adult"}}});
  });
  test::PageWindow grid(app, QStringLiteral("MoviesScreen"), {});
  // m6 showing proves the grid has loaded, so m7's absence below is not just a page still loading.
  KELV_WAIT_TRUE(grid.find(QStringLiteral("cell-m6")) != nullptr);
  EXPECT_EQ(grid.find(QStringLiteral("cell-m7")), nullptr) << "hidden under All categories too";

  // A second window opens m7 directly by id, the route a locked item can still be reached by.
  test::PageWindow detail(app, QStringLiteral("MovieDetailScreen"), {{"params", QVariantMap{{"id", "m7"}}}});
  auto* locked = detail.find(QStringLiteral("detailLocked"));
  ASSERT_NE(locked, nullptr);
  KELV_WAIT_TRUE(locked->isVisible());
  // The locked state's action button opens the PIN entry.
  detail.click(locked->findChild<QQuickItem*>(QStringLiteral("emptyAction")));
  QQuickItem* field = nullptr;
  KELV_WAIT_TRUE((field = detail.find(QStringLiteral("pinField"))) != nullptr && field->isVisible());
  // Each digit is sent as its own key click to the focused PIN field.
  for (char digit : std::string("1234")) QTest::keyClick(&detail.window, digit);
  QTest::keyClick(&detail.window, Qt::Key_Return);
  KELV_WAIT_TRUE(detail.find(QStringLiteral("playButton")) != nullptr &&
                 detail.find(QStringLiteral("playButton"))->isVisible());
  // A correct PIN sets the session-wide unlock flag, which the still-open grid window reacts to by
  // showing m7.
  EXPECT_TRUE(app.container.read(parentalUnlockedProvider));
  KELV_WAIT_TRUE(grid.find(QStringLiteral("cell-m7")) != nullptr);
  // The container is shared, so the unlock flag is cleared again for the tests that follow.
  app.container.set(parentalUnlockedProvider, false);
}

TEST_F(LibraryScreensTest, AMovieStoppedAtFortySecondsOffersToResume) {
  // Stores a playback entry for profile "me" on movie m3, stopped 40 s in. The Resume label below
  // shows it as 0:40.
  test::runTask(
      app.container.read(libraryRepositoryProvider)
          ->savePlayback(PlaybackEntry{"me", {ContentType::movie, "m3"}, UtcTime{}, 40, 5400, false}));
  // As the page loader does: the route's parameters come once the page is made.
  test::PageWindow page(app, QStringLiteral("MovieDetailScreen"), {});
  // Sets params after the page exists, so the page has to react to the property changing and not
  // only to its initial value.
  page.item->setProperty("params", QVariantMap{{"id", "m3"}});
  QQuickItem* play = nullptr;
  KELV_WAIT_TRUE((play = page.find(QStringLiteral("playButton"))) != nullptr && play->isVisible());
  // Only the end of the label is checked, the part that carries the resume position.
  KELV_WAIT_TRUE(play->property("text").toString().endsWith(QStringLiteral("Resume \u00B7 0:40")));
  EXPECT_TRUE(page.find(QStringLiteral("fromStartButton"))->isVisible());
  // Waits for the first related item before clicking, so the page has finished filling in.
  KELV_WAIT_TRUE(page.find(QStringLiteral("related-0")) != nullptr);

  // The heart turns the favourite red and back to the text colour.
  auto* heart = page.find(QStringLiteral("favoriteHeart"));
  ASSERT_NE(heart, nullptr);
  // The starting colour is recorded so the second click can be checked to restore exactly it.
  const QColor plain = heart->property("color").value<QColor>();
  page.click(page.find(QStringLiteral("favoriteButton")));
  // After the first click the heart has to turn exactly this ARGB colour.
  KELV_WAIT_EQ(heart->property("color").value<QColor>().rgba(), 0xFFEF5A6Fu);
  page.click(page.find(QStringLiteral("favoriteButton")));
  KELV_WAIT_EQ(heart->property("color").value<QColor>(), plain);

  page.click(play);
  // Play on a resumable movie navigates straight to the player route.
  EXPECT_EQ(app.router().location(), QStringLiteral("/player"));
}

TEST_F(LibraryScreensTest, TheMovieFactsEndWithItsGenres) {
  // m3 is the only seeded movie with a rating and genres.
  test::PageWindow page(app, QStringLiteral("MovieDetailScreen"), {{"params", QVariantMap{{"id", "m3"}}}});
  QQuickItem* genres = nullptr;
  KELV_WAIT_TRUE((genres = page.find(QStringLiteral("movieGenres"))) != nullptr && genres->isVisible());
  EXPECT_EQ(genres->property("text").toString(), QStringLiteral("Drama, Thriller"));
  auto* rating = page.find(QStringLiteral("movieRating"));
  ASSERT_NE(rating, nullptr);
  EXPECT_TRUE(rating->property("text").toString().endsWith(QStringLiteral("7.5")));
  // Once the facts are laid out: on one line, the genres after the rating.
  KELV_WAIT_TRUE(genres->mapToScene(QPointF(0, 0)).x() > rating->mapToScene(QPointF(0, 0)).x());
  EXPECT_EQ(top(genres), top(rating));

  // m4 has no genres: the genres item stays in the page but must be hidden, so it leaves no gap.
  test::PageWindow other(app, QStringLiteral("MovieDetailScreen"), {{"params", QVariantMap{{"id", "m4"}}}});
  KELV_WAIT_TRUE(other.find(QStringLiteral("playButton")) != nullptr &&
                 other.find(QStringLiteral("playButton"))->isVisible());
  EXPECT_FALSE(other.find(QStringLiteral("movieGenres"))->isVisible()) << "no empty gap without genres";
}

TEST_F(LibraryScreensTest, AnEmptySeasonSaysSo) {
  test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"), {{"params", QVariantMap{{"id", "s0"}}}});
  QQuickItem* episode = nullptr;
  // Season 1 is shown first, and its one episode proves the empty notice is not shown for a season
  // that has episodes.
  KELV_WAIT_TRUE((episode = page.find(QStringLiteral("episode-s0e1"))) != nullptr && episode->isVisible());
  auto* empty = page.find(QStringLiteral("seasonEmpty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->isVisible());

  KELV_WAIT_TRUE(page.find(QStringLiteral("season-2")) != nullptr);
  page.click(page.find(QStringLiteral("season-2")));
  // Switching to season 2, which has no episodes, shows the notice and removes season 1's episode
  // row.
  KELV_WAIT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->property("text").toString(), QStringLiteral("No episodes available"));
  EXPECT_EQ(page.find(QStringLiteral("episode-s0e1")), nullptr);

  // Switching back must hide the notice again, not leave it behind the episodes.
  page.click(page.find(QStringLiteral("season-1")));
  KELV_WAIT_TRUE(page.find(QStringLiteral("episode-s0e1")) != nullptr);
  EXPECT_FALSE(empty->isVisible());
}

// The season chip the keyboard came to from outside the row (Shift+Tab from
// an episode) is where the arrows go on from: Left goes to the season before.
TEST_F(LibraryScreensTest, TheArrowsGoOnFromTheSeasonChipTheKeyboardCameTo) {
  test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"), {{"params", QVariantMap{{"id", "s0"}}}});
  QQuickItem* episode = nullptr;
  KELV_WAIT_TRUE((episode = page.find(QStringLiteral("episode-s0e1"))) != nullptr && episode->isVisible());
  KELV_WAIT_TRUE(page.find(QStringLiteral("season-2")) != nullptr);
  QQuickItem* frame = episode;
  while (frame && !frame->activeFocusOnTab()) frame = frame->parentItem();
  ASSERT_NE(frame, nullptr);
  frame->forceActiveFocus(Qt::TabFocusReason);
  // Shift+Tab from the episode has to land on the season-2 chip.
  QTest::keyClick(&page.window, Qt::Key_Backtab);
  KELV_WAIT_TRUE(page.find(QStringLiteral("season-2"))->hasActiveFocus());
  QTest::keyClick(&page.window, Qt::Key_Left);
  EXPECT_TRUE(page.find(QStringLiteral("season-1"))->hasActiveFocus())
      << "on " << page.window.activeFocusItem()->objectName().toStdString();
  QTest::keyClick(&page.window, Qt::Key_Right);
  EXPECT_TRUE(page.find(QStringLiteral("season-2"))->hasActiveFocus());
}

// Each test gets its own loopback panel. The database and app are still the shared ones, hence the
// drain before seeding.
class SeriesFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Events are drained first so pages closed by earlier tests release what they held before this
    // test seeds.
    test::drainEvents();  // pages of earlier tests let their data go
    L10n::setCurrentLanguage(QStringLiteral("en"));
    // A panel playlist of its own, its series without stored episodes.
    test::seedPanelSeries(app, panel, "px", "px:series:1");
  }

  test::FakePanelServer panel;
  test::LibraryApp& app = test::libraryApp();
};

TEST_F(SeriesFetchTest, EpisodesNotStoredAreFetchedOnceWithAPassword) {
  // The saved password is what lets the page send get_series_info to the panel.
  test::runTask(app.container.read(playlistRepositoryProvider)->saveSecret("px", "pass"));
  test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"),
                        {{"params", QVariantMap{{"id", "px:series:1"}}}});
  QQuickItem* play = nullptr;
  KELV_WAIT_TRUE(page.find(QStringLiteral("episode-px:episode:1001")) != nullptr);
  KELV_WAIT_TRUE((play = page.find(QStringLiteral("playButton"))) != nullptr && play->isVisible());
  EXPECT_TRUE(play->property("text").toString().endsWith(QStringLiteral("Play S1 \u00B7 E1")));
  // One request has to be enough for the episodes and the Play label.
  EXPECT_EQ(panel.hits("get_series_info"), 1);
  ASSERT_NE(page.find(QStringLiteral("season-2")), nullptr);
  // Season 2's episodes come from the same answer; switching seasons must not send another
  // request.
  page.click(page.find(QStringLiteral("season-2")));
  KELV_WAIT_TRUE(page.find(QStringLiteral("episode-px:episode:2001")) != nullptr &&
                 page.find(QStringLiteral("episode-px:episode:2001"))->isVisible());
  EXPECT_EQ(panel.hits("get_series_info"), 1) << "once";
}

// Episodes a refresh kept show at once; the panel is still asked, since it
// may have added some. Without a password they show all the same.
TEST_F(SeriesFetchTest, KeptEpisodesShowAtOnceAndThePanelAddsItsNewOnes) {
  // Marks episode 1001 as stored, as a refresh would have kept it.
  app.data.seed([](SQLite::Database& db) {
    test::seedEpisode(db, {.id = "px:episode:1001", .seriesId = "px:series:1", .playlistId = "px"});
  });
  {
    test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"),
                          {{"params", QVariantMap{{"id", "px:series:1"}}}});
    KELV_WAIT_TRUE(page.find(QStringLiteral("episode-px:episode:1001")) != nullptr);
    EXPECT_FALSE(page.find(QStringLiteral("episodesPasswordNeeded"))->isVisible());
    // Without a password the stored episode still shows and no request reaches the panel.
    EXPECT_EQ(panel.hits("get_series_info"), 0) << "no password: nothing is sent";
  }
  test::drainEvents();

  test::runTask(app.container.read(playlistRepositoryProvider)->saveSecret("px", "pass"));
  test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"),
                        {{"params", QVariantMap{{"id", "px:series:1"}}}});
  // Episode 1002 is not stored, so it can only come from the panel once the password is saved.
  KELV_WAIT_TRUE(page.find(QStringLiteral("episode-px:episode:1002")) != nullptr);
  EXPECT_EQ(panel.hits("get_series_info"), 1);
}

TEST_F(SeriesFetchTest, FailedFetchOffersARetryAndNoPasswordSendsNothing) {
  {
    test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"),
                          {{"params", QVariantMap{{"id", "px:series:1"}}}});
    // Without a password the page shows the password notice, not the connection-error notice.
    auto* asking = page.find(QStringLiteral("episodesPasswordNeeded"));
    ASSERT_NE(asking, nullptr);
    KELV_WAIT_TRUE(asking->isVisible());
    EXPECT_FALSE(page.find(QStringLiteral("noEpisodes"))->isVisible()) << "no connection error";
    EXPECT_EQ(panel.hits("get_series_info"), 0) << "no password: nothing is sent";
  }
  // Draining lets the closed page release its data, so the next page starts a fresh fetch.
  test::drainEvents();  // the closed page lets its data go

  test::runTask(app.container.read(playlistRepositoryProvider)->saveSecret("px", "pass"));
  // From now on the panel answers get_series_info with status 500 and a plain body.
  test::LoopbackResponse down;
  down.status = 500;
  down.body = "down";
  panel.answer("get_series_info", down);
  test::PageWindow retrying(app, QStringLiteral("SeriesDetailScreen"),
                            {{"params", QVariantMap{{"id", "px:series:1"}}}});
  auto* failed = retrying.find(QStringLiteral("noEpisodes"));
  ASSERT_NE(failed, nullptr);
  QQuickItem* retry = nullptr;
  KELV_WAIT_TRUE((retry = failed->findChild<QQuickItem*>(QStringLiteral("emptyAction"))) != nullptr &&
                 retry->isVisible());
  // At least one failed request must have been sent. More are allowed, so only a lower bound is
  // checked.
  const int failedHits = panel.hits("get_series_info");
  EXPECT_GE(failedHits, 1);
  // The next answer is the panel's default series info with artwork removed.
  panel.answerJson("get_series_info",
                   test::withoutArtwork(test::FakePanelServer::defaultJson("get_series_info", "1")));
  // Retry must send a new request and show the episodes from the good answer.
  retrying.click(retry);
  KELV_WAIT_TRUE(retrying.find(QStringLiteral("episode-px:episode:1001")) != nullptr);
}

// A movie's facts and an empty season in English and in Arabic, on a large
// and a small window, saved for a person to look at.
class LibraryScreensTour : public LibraryScreensTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Restores English on the shared container so later suites do not start in the tour's language.
  void TearDown() override { test::useLanguage(app.container, "en"); }
};

TEST_P(LibraryScreensTour, MovieFactsAndAnEmptySeason) {
  test::useLanguage(app.container, GetParam());
  const QString base = QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/");
  // Each language is checked at two window sizes.
  for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
    // The suffix names the saved images by language and width, e.g. "-ar-900".
    const QString suffix = QStringLiteral("-%1-%2").arg(QLatin1String(GetParam())).arg(size.width());
    {
      // The inner block destroys the movie page before the series page is created in the same
      // round.
      test::ScreenWindow page(app.container, base + QStringLiteral("MovieDetailScreen.qml"),
                              {{"params", QVariantMap{{"id", "m3"}}}}, size);
      KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("movieGenres")) != nullptr &&
                     page.find<QQuickItem>(QStringLiteral("movieGenres"))->isVisible());
      // textsFit checks that the genres text fits in its item at this window size.
      EXPECT_TRUE(page.textsFit({QStringLiteral("movieGenres")}));
      // A title in Latin letters stands on the page's reading side in Arabic too.
      const int aligned = page.find<QQuickItem>(QStringLiteral("detailTitle"))
                              ->property("effectiveHorizontalAlignment")
                              .toInt();
      // In Arabic the Latin title must still align to the right, the page's reading side.
      EXPECT_EQ(aligned, std::string_view(GetParam()) == "ar" ? Qt::AlignRight : Qt::AlignLeft);
      page.grab(QStringLiteral("movie-detail") + suffix);
    }
    test::ScreenWindow page(app.container, base + QStringLiteral("SeriesDetailScreen.qml"),
                            {{"params", QVariantMap{{"id", "s0"}}}}, size);
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("season-2")) != nullptr);
    // Season 2 is clicked so the saved image shows the empty-season notice.
    ASSERT_TRUE(page.click(QStringLiteral("season-2")));
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("seasonEmpty"))->isVisible());
    page.grab(QStringLiteral("series-empty-season") + suffix);
  }
}

// Runs the tour once in English and once in Arabic.
INSTANTIATE_TEST_SUITE_P(Languages, LibraryScreensTour, ::testing::Values("en", "ar"));

// The grid in the app's shell by the keyboard alone, in the reading
// direction: Down by a row, along by a cell, the row's leading end to the
// sidebar's Movies entry and back to the same cell; Escape on the detail
// page Enter opened goes back to the grid as its back button does.
using LibraryKeysTest = LibraryScreensTour;

// Runs in the whole app shell, so the sidebar and category rail take part in focus moves.
TEST_P(LibraryKeysTest, TheGridMovesByRowAndCellAndLeavesAtItsLeadingEdge) {
  test::useLanguage(app.container, GetParam());
  test::storeHouseFeed(app.container);
  test::startHouseAds(app.container, app.adNow);
  const bool arabic = std::string_view(GetParam()) == "ar";
  // In Arabic the layout runs right to left, so Left moves forward along a row and Right moves
  // back.
  const Qt::Key forward = arabic ? Qt::Key_Left : Qt::Key_Right;
  const Qt::Key back = arabic ? Qt::Key_Right : Qt::Key_Left;
  // The route is set before the shell loads, so the shell opens on the movies page.
  app.router().go(QStringLiteral("/movies"));
  test::ScreenWindow root(app.container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {});
  QQuickItem* lead = nullptr;
  // The ad splits off eight items, and waiting for cell 7 means the whole lead grid exists.
  KELV_WAIT_TRUE((lead = root.shown(QStringLiteral("leadGrid"))) != nullptr &&
                 lead->property("count").toInt() == 8 && cellAt(lead, 7) != nullptr);
  root.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&root.window));
  // Both the focus item and the target may be null, so both are checked before comparing.
  const auto focusIn = [&root](QQuickItem* item) {
    QQuickItem* focus = root.window.activeFocusItem();
    return item && focus && (focus == item || item->isAncestorOf(focus));
  };
  const auto current = [lead] { return lead->property("currentIndex").toInt(); };
  for (int i = 0; i < 40 && !focusIn(lead); ++i) QTest::keyClick(&root.window, Qt::Key_Tab);
  // Tab has to enter the lead grid on its first cell.
  ASSERT_TRUE(focusIn(cellAt(lead, 0)));
  const int columns = static_cast<int>(lead->width() / lead->property("cellWidth").toDouble());
  // Eight items need between three and seven columns, so the lead grid has two rows. For example,
  // with 5 columns: Down goes 0→5, forward goes 5→6, and Up goes 6→1.
  ASSERT_GT(8, columns);
  ASSERT_GT(columns, 2);

  QTest::keyClick(&root.window, Qt::Key_Down);
  EXPECT_EQ(current(), columns) << "the first Down: the cell below, not the end of the row";
  QTest::keyClick(&root.window, forward);
  EXPECT_EQ(current(), columns + 1);
  // In English the next cell stands further right; in Arabic further left.
  EXPECT_EQ(
      cellAt(lead, columns + 1)->mapToScene(QPointF()).x() > cellAt(lead, columns)->mapToScene(QPointF()).x(),
      !arabic)
      << "the next cell stands on the reading side";
  QTest::keyClick(&root.window, Qt::Key_Up);
  EXPECT_EQ(current(), 1);
  // From the grid's leading edge the category rail comes before the sidebar.
  QTest::keyClick(&root.window, back);
  QTest::keyClick(&root.window, back);
  QQuickItem* rail = root.shown(QStringLiteral("categoryRail"));
  KELV_WAIT_TRUE(focusIn(rail));
  QTest::keyClick(&root.window, back);
  // One more back press goes from the rail to the sidebar's Movies entry.
  KELV_WAIT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("destination:/movies")));
  QTest::keyClick(&root.window, forward);
  KELV_WAIT_TRUE(focusIn(rail));
  // Returning from the rail must land on the same cell the focus left, cell 0.
  QTest::keyClick(&root.window, forward);
  KELV_WAIT_TRUE(focusIn(cellAt(lead, 0)));

  // Enter opens the focused item's detail page in the shell.
  QTest::keyClick(&root.window, Qt::Key_Return);
  KELV_WAIT_TRUE(app.router().location().startsWith(QStringLiteral("/movies/detail/")));
  KELV_WAIT_TRUE(root.shown(QStringLiteral("detailBack")) != nullptr);
  // Escape must go back to /movies, as the back button does.
  QTest::keyClick(&root.window, Qt::Key_Escape);
  KELV_WAIT_EQ(app.router().location(), QStringLiteral("/movies"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LibraryKeysTest, ::testing::Values("en", "ar"));

// After a restart without a keychain: the page offers the prompt, and the
// password given there brings the episodes.
TEST_F(SeriesFetchTest, APanelSeriesWithoutItsPasswordOffersThePrompt) {
  test::PageWindow page(app, QStringLiteral("SeriesDetailScreen"),
                        {{"params", QVariantMap{{"id", "px:series:1"}}}});
  QQuickItem* enter = nullptr;
  KELV_WAIT_TRUE((enter = page.find(QStringLiteral("episodesPasswordNeeded"))) != nullptr &&
                 enter->isVisible() &&
                 (enter = enter->findChild<QQuickItem*>(QStringLiteral("emptyAction"))) != nullptr &&
                 enter->isVisible());
  // The action label has to be the localized enter-password text.
  EXPECT_EQ(enter->property("text").toString(), L10n::current().validationEnterPassword());

  page.click(enter);
  // The click has to add "px" both to the prompt set and to the set of playlists needing a
  // password.
  EXPECT_EQ(app.container.read(passwordPromptProvider), (std::set<std::string>{"px"}));
  EXPECT_EQ(app.container.read(passwordNeededProvider), (std::set<std::string>{"px"}));

  // What the prompt's "Save and refresh" does.
  test::runTask(app.container.notifier(playlistsProvider).providePassword("px", "pass"));
  KELV_WAIT_TRUE(page.find(QStringLiteral("episode-px:episode:1001")) != nullptr);
  // At least one request is expected; the page may send more than one.
  EXPECT_GE(panel.hits("get_series_info"), 1);
}

}  // namespace
}  // namespace kelv
