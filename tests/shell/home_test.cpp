// The home content's resolution rules over a real database, and the home
// page as a user meets it after stopping a film.
#include "app/providers.h"
#include "core/network/http_client_factory.h"
#include "data/datasources/local/sql_statement.h"
#include "data/services/playlist_import_service.h"
#include "features/home/application/home_content_provider.h"
#include "features/home/presentation/content_cards.h"
#include "features/home/presentation/home_view_model.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/catalogue_seed.h"
#include "support/fake_panel_server.h"
#include "support/fake_platform.h"
#include "support/loopback_http_server.h"
#include "support/screen_window.h"

#include <QtQuickTest/quicktest.h>
#include <QAbstractItemModelTester>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace kelv {
namespace {

using Ids = std::vector<std::string>;

// A database of its own per test, with the profile "me" active.
class HomeContentTest : public ::testing::Test {
 protected:
  // Each test gets its own database, seeded with playlist p1 and profile "me".
  HomeContentTest() {
    data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
    });
  }

  HomeContent load(bool withProfile = true) {
    // Builds a fresh container over this test's database. "me" is made the active profile only
    // when asked, and the home content future is run to completion.
    state::Container container({appDatabaseProvider.overrideWithValue(data.db)});
    if (withProfile) {
      Profile me;
      me.id = "me";
      container.set(activeProfileProvider, std::optional<Profile>(me));
    }
    return test::runTask(container.future(homeContentProvider));
  }

  test::TempDatabase data;
};

// The newest entries: `channels` channel entries after `movies` movie
// entries, all after one entry of channel "old".
void seedHistory(test::TempDatabase& data, int movies, int channels) {
  // Entry "old" is watched at time 1. Then come movies at times 2 to movies + 1, then channels c0,
  // c1, … after them, so the last channel is the newest entry overall.
  data.seed([movies, channels](SQLite::Database& db) {
    test::seedChannel(db, {.id = "old"});
    test::seedPlayback(db, {.contentId = "old", .watchedAtMs = 1});
    std::int64_t t = 1;
    for (int i = 0; i < movies; ++i) {
      test::seedPlayback(db, {.contentId = "m" + std::to_string(i), .type = "movie", .watchedAtMs = ++t});
    }
    for (int i = 0; i < channels; ++i) {
      test::seedChannel(db, {.id = "c" + std::to_string(i)});
      test::seedPlayback(db, {.contentId = "c" + std::to_string(i), .watchedAtMs = ++t});
    }
  });
}

TEST_F(HomeContentTest, RecentChannelsAreTheTwelveNewestOfTheThirtyNewestEntries) {
  // 16 movies + 14 channels make exactly 30 entries newer than "old". The newest 12 channels run
  // from c13 down to c2, and c1, c0 and "old" are cut by the limit of 12.
  seedHistory(data, 16, 14);
  EXPECT_EQ(test::idsOf(load().recentChannels),
            (Ids{"c13", "c12", "c11", "c10", "c9", "c8", "c7", "c6", "c5", "c4", "c3", "c2"}));
}

TEST_F(HomeContentTest, AChannelBeforeTheThirtyNewestEntriesIsLeftOut) {
  // 25 movies + 5 channels make 30 entries, which pushes "old" to 31st place. It is left out even
  // though only 5 of the 12 places are filled.
  seedHistory(data, 25, 5);
  EXPECT_EQ(test::idsOf(load().recentChannels), (Ids{"c4", "c3", "c2", "c1", "c0"}))
      << "fewer than 12 qualify, still without the older one";
}

TEST_F(HomeContentTest, ContinueWatchingSkipsRemovedItemsAndNamesEpisodesBySeries) {
  data.seed([](SQLite::Database& db) {
    test::seedMovie(db, {.id = "kept", .title = "Kept film"});
    test::seedSeries(db, {.id = "show", .title = "Show"});
    test::seedSeason(db, "show", 2);
    test::seedEpisode(db, {.id = "s2e5", .seriesId = "show", .season = 2, .episode = 5});
    // "gone" is the newest entry but has no movie row, so it is dropped. "kept" has a duration of
    // 0, and the episode is at 90 of 1800 seconds.
    test::seedPlayback(db, {.contentId = "gone",
                            .type = "movie",
                            .watchedAtMs = 4,
                            .positionSeconds = 60,
                            .durationSeconds = 600});
    test::seedPlayback(db, {.contentId = "kept",
                            .type = "movie",
                            .watchedAtMs = 3,
                            .positionSeconds = 300,
                            .durationSeconds = 0});
    test::seedPlayback(db, {.contentId = "s2e5",
                            .type = "episode",
                            .watchedAtMs = 2,
                            .positionSeconds = 90,
                            .durationSeconds = 1800});
  });
  const HomeContent content = load();
  ASSERT_EQ(content.continueWatching.size(), 2u) << "the removed film is left out";
  EXPECT_EQ(content.continueWatching[0].title(), "Kept film");
  // An episode is titled by its series with season and episode numbers: "Show — S2 · E5".
  EXPECT_EQ(content.continueWatching[1].title(), "Show \u2014 S2 \u00B7 E5");

  // Duration 0: no percentage and no bar; a known duration: both.
  const Card film = cards::resume(content.continueWatching[0]);
  // A duration of 0 gives an empty subtitle and zero progress. 90 / 1800 = 0.05 gives "5% watched"
  // and a progress of 0.05.
  EXPECT_EQ(film.subtitle, QString());
  EXPECT_EQ(film.progress, 0);
  const Card episode = cards::resume(content.continueWatching[1]);
  EXPECT_EQ(episode.subtitle, QStringLiteral("5% watched"));
  EXPECT_DOUBLE_EQ(episode.progress, 0.05);
}

TEST_F(HomeContentTest, EmptinessLooksAtTheFirstSixRowsOnly) {
  EXPECT_TRUE(load(false).isEmpty()) << "no profile: eight empty lists";
  EXPECT_TRUE(load().isEmpty()) << "an empty catalogue";

  // A single movie that is also a favourite fills both the newest-movies row and the
  // favourite-movies row.
  data.seed([](SQLite::Database& db) {
    test::seedMovie(db, {.id = "fav", .addedAt = 5});
    test::seedFavorite(db, {.contentId = "fav", .type = "movie", .addedAtMs = 1});
  });
  const HomeContent content = load();
  EXPECT_FALSE(content.isEmpty()) << "the newest movies row fills whenever movies exist";
  EXPECT_EQ(test::idsOf(content.recentMovies), (Ids{"fav"}));
  EXPECT_EQ(test::idsOf(content.favoriteMovies), (Ids{"fav"}));
  // Without a profile, the content stays empty even though a movie now exists.
  EXPECT_TRUE(load(false).isEmpty());
}

TEST_F(HomeContentTest, FavouritesShowTheTenNewestOfEachKindEvenFromFiftyThousand) {
  data.seed([](SQLite::Database& db) {
    // 50,000 channel favourites whose addedAtMs increases with i, so c49999 is the newest. 11
    // movie favourites follow, m0 to m10.
    for (int i = 0; i < 50'000; ++i) {
      const std::string id = "c" + std::to_string(i);
      test::seedChannel(db, {.id = id});
      test::seedFavorite(db, {.contentId = id, .addedAtMs = i});
    }
    for (int i = 0; i < 11; ++i) {
      const std::string id = "m" + std::to_string(i);
      test::seedMovie(db, {.id = id});
      test::seedFavorite(db, {.contentId = id, .type = "movie", .addedAtMs = i});
    }
  });
  const HomeContent content = load();
  ASSERT_EQ(content.favoriteChannels.size(), 10u);
  EXPECT_EQ(content.favoriteChannels.front().id, "c49999");
  ASSERT_EQ(content.favoriteMovies.size(), 10u);
  EXPECT_EQ(content.favoriteMovies.front().id, "m10");
  EXPECT_EQ(content.favoriteMovies.back().id, "m1") << "the oldest of eleven is left out";
  // Sixteen channels are offered as live now, out of the 50,000 in the catalogue.
  EXPECT_EQ(content.liveNow.size(), 16u);
}

TEST(HomeScreenTest, AFilmStoppedAtFiveMinutesWaitsInContinueWatching) {
  // Uses the shared shell app, so its database can already hold content and history from earlier
  // tests.
  auto& app = test::shellApp();
  app.signIn(std::nullopt);
  app.data.seed([](SQLite::Database& db) {
    test::seedMovie(db, {.id = "film/1", .title = "Stopped film", .addedAt = 1});
    // A position of 300 s in a 6000 s film is 5%, the subtitle checked below.
    test::seedPlayback(db, {.contentId = "film/1",
                            .type = "movie",
                            .watchedAtMs = 10,
                            .positionSeconds = 300,
                            .durationSeconds = 6000});
  });
  app.router().go(QStringLiteral("/home"));

  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/home/presentation/HomeScreen.qml"), {},
                       {1280, 800});
  ASSERT_NE(page.item, nullptr);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("resume-film/1")) != nullptr);
  auto* vm = page.item->property("viewModel").value<HomeViewModel*>();
  // The tester checks the continue-watching model's signals and data from here on and fails
  // fatally.
  QAbstractItemModelTester tester(vm->continueWatching(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(vm->continueWatching()->index(0, 0).data(CardListModel::SubtitleRole).toString(),
            QStringLiteral("5% watched"));

  // The first row's card has the focus; Down moves to the next row, Enter opens.
  auto* resume = page.find<QQuickItem>(QStringLiteral("resume-film/1"));
  // The window must be active before keyboard focus and key clicks reach the card.
  page.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
  KELV_WAIT_TRUE(page.window.activeFocusItem() && resume->isAncestorOf(page.window.activeFocusItem()));
  QTest::keyClick(&page.window, Qt::Key_Down);
  // Accepts whichever channel row is found first among favourites, recent and live now. Which of
  // these rows exists depends on what the shared database holds.
  auto* live = page.find<QQuickItem>(QStringLiteral("homeRow-favoriteChannels"));
  if (!live) live = page.find<QQuickItem>(QStringLiteral("homeRow-recentChannels"));
  if (!live) live = page.find<QQuickItem>(QStringLiteral("homeRow-liveNow"));
  EXPECT_TRUE(live->isAncestorOf(page.window.activeFocusItem()));
  // Up returns the focus to the resume card before the click.
  QTest::keyClick(&page.window, Qt::Key_Up);

  // A click on the card resumes the film in the player.
  const QPoint centre = resume->mapToScene(QPointF(resume->width() / 2, resume->width() * 9 / 32)).toPoint();
  QTest::mouseClick(&page.window, Qt::LeftButton, {}, centre);
  EXPECT_EQ(app.router().location(), QStringLiteral("/player"));
  // The session may still hold what an earlier test played.
  KELV_WAIT_TRUE(app.container->read(playerSessionProvider).nowPlaying &&
                 app.container->read(playerSessionProvider).nowPlaying->contentRef().contentId == "film/1");
}

// GIVEN an episode watched past 30 s, from a panel (its episodes fetched
// when the series page opened) and from an M3U playlist
// WHEN the playlist is refreshed (the M3U with a new entry ahead of it)
// THEN Home still offers it, and a click plays the same stream.
TEST(HomeScreenTest, AnEpisodeInProgressStaysOnHomeAfterARefresh) {
  auto& app = test::shellApp();
  app.signIn(std::nullopt);
  test::FakePanelServer panel;
  // The panel's answers without their artwork addresses, which lead nowhere here.
  for (const char* action : {"get_live_streams", "get_vod_streams", "get_series", "get_series_info"}) {
    // Serves the panel's default answers with the artwork addresses removed.
    panel.answerJson(action,
                     QString::fromUtf8(test::FakePanelServer::defaultJson(action, "1"))
                         .replace(QRegularExpression(QStringLiteral(R"(http://img\.test/[^"]*)")), QString())
                         .toUtf8());
  }
  test::LoopbackHttpServer server;
  const QByteArray show = "#EXTINF:-1 group-title=\"Shows\",Show S01E02\nhttp://h/series/show-1-2.mp4\n";
  // The first fetch of the list returns only the episode. The second puts a new entry ahead of it,
  // so the episode's position in the list changes on refresh.
  server.routeSequence("/list.m3u",
                       {test::LoopbackResponse::ok("#EXTM3U\n" + show),
                        test::LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,New\nhttp://h/new.ts\n" + show)});
  app.data.seed(
      [panelUrl = panel.baseUrl().toStdString(),
       listUrl = server.url(QStringLiteral("/list.m3u")).toString().toStdString()](SQLite::Database& db) {
        // Adds an Xtream panel playlist with a username and an M3U URL playlist without one, each
        // pointing at its local server.
        sql::execute(db,
                     "INSERT INTO playlists (id, name, source_type, url, username) VALUES "
                     "('px', 'Panel', 'xtream', ?, 'user'), ('pm', 'List', 'm3uUrl', ?, NULL)",
                     panelUrl, listUrl);
      });
  QTemporaryDir scratch;
  // The import service is given temporary paths inside a scratch directory whose "tmp"
  // subdirectory already exists.
  QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
  PlaylistImportService service(app.data.db, HttpClientFactory::create(), test::temporaryPaths(scratch));
  const auto playlist = [&](const char* id) {
    return *test::runTask(app.container->read(playlistRepositoryProvider)->getPlaylist(id));
  };
  // One refresh imports the panel with the password "pass", then the M3U list.
  const auto refresh = [&] {
    test::runTask(service.import(playlist("px"), "pass"));
    test::runTask(service.import(playlist("pm")));
  };
  // The id of the episode row with this stream, "" when there is none.
  const auto idOf = [&](const std::string& url) {
    auto row = sql::prepare(app.data.db->db(), "SELECT id FROM episodes WHERE stream_url = ?", url);
    return row.executeStep() ? row.getColumn(0).getString() : std::string();
  };

  refresh();
  // Panel episodes exist only after the series detail import for px:series:1. The stream URL of
  // episode 1001 is read so it can be looked up again after the refresh.
  test::runTask(service.importSeriesDetail(playlist("px"), "pass", "px:series:1"));
  const std::string panelUrl = app.data.db->db()
                                   .execAndGet("SELECT stream_url FROM episodes WHERE id = 'px:episode:1001'")
                                   .getString();
  auto library = app.container->read(libraryRepositoryProvider);
  for (const std::string& id : {std::string("px:episode:1001"), idOf("http://h/series/show-1-2.mp4")}) {
    // Saves progress for profile "me" at 45 of 3300 seconds for the panel episode and for the M3U
    // episode, whose id is looked up by its stream URL.
    test::runTask(library->savePlayback({"me", {ContentType::episode, id}, utcNow(), 45, 3300, false}));
  }

  refresh();

  for (const std::string& url : {panelUrl, std::string("http://h/series/show-1-2.mp4")}) {
    SCOPED_TRACE(url);
    // Looks up the id again after the refresh. The card's name is built from it, and the click
    // must play the same stream URL saved before.
    const std::string id = idOf(url);
    ASSERT_FALSE(id.empty()) << "the episode row is still there";
    app.router().go(QStringLiteral("/home"));
    test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/home/presentation/HomeScreen.qml"), {},
                         {1280, 800});
    ASSERT_NE(page.item, nullptr);
    QQuickItem* card = nullptr;
    KELV_WAIT_TRUE((card = page.find<QQuickItem>(QString::fromStdString("resume-" + id))) != nullptr);
    ASSERT_TRUE(page.click(card));
    EXPECT_EQ(app.router().location(), QStringLiteral("/player"));
    KELV_WAIT_TRUE(app.container->read(playerSessionProvider).nowPlaying &&
                   app.container->read(playerSessionProvider).nowPlaying->streamUrl() == url);
  }
}

TEST(HomeScreenTest, TheFocusedFirstCardShowsWholeUnderItsRowsHeading) {
  auto& app = test::shellApp();
  app.signIn(std::nullopt);
  app.router().go(QStringLiteral("/home"));
  // Covers both a left-to-right and a right-to-left language at two window sizes. A new window
  // each time lets the first card take the focus afresh.
  for (const char* language : {"en", "ar"}) {
    test::useLanguage(*app.container, language);
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      const std::string where = std::string(language) + " " + std::to_string(size.width());
      // A new viewer's home, Live Now first (or what earlier tests added):
      // the first row's first card has the focus.
      test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/home/presentation/HomeScreen.qml"), {},
                           size);
      const auto grown = [](QQuickItem* c) {
        // A card counts as grown when it scales on focus and has either no animation or a scale
        // that has reached 1.06.
        return c->property("scaleOnFocus").toBool() &&
               (!c->property("animate").toBool() || qFuzzyCompare(c->scale(), 1.06));
      };
      QQuickItem* card = nullptr;
      KELV_WAIT_TRUE((card = page.window.activeFocusItem()) && grown(card));
      QQuickItem* row = card;
      while (row && !row->objectName().startsWith(QStringLiteral("homeRow-"))) row = row->parentItem();
      ASSERT_NE(row, nullptr) << where;
      // Waits for polishing so that positions are final before anything is measured.
      QQuickTest::qWaitForPolish(&page.window);
      // The card grown by its focus, with the glow of its ring.
      const QRectF ring = card->mapRectToScene(QRectF(-6, -6, card->width() + 12, card->height() + 12));
      // What draws it: the nearest item that clips.
      QQuickItem* clipper = card->parentItem();
      while (clipper && !clipper->clip()) clipper = clipper->parentItem();
      ASSERT_NE(clipper, nullptr);
      QQuickItem* heading = nullptr;
      // The row's heading is the descendant whose text equals the row's title. If several match,
      // the last one found is kept.
      for (QObject* each : test::ScreenWindow::findAllIn(row, QString())) {
        auto* item = qobject_cast<QQuickItem*>(each);
        if (item && item->property("text").toString() == row->property("title").toString()) heading = item;
      }
      ASSERT_NE(heading, nullptr) << where;
      const QRectF title = heading->mapRectToScene(QRectF(0, 0, heading->width(), heading->height()));
      // The ring's top must not lie above the top edge of the clipping item, or it would be cut
      // off.
      EXPECT_GE(ring.top(), clipper->mapToScene(QPointF(0, 0)).y())
          << where << ": its top is cut off, at " << clipper->mapToScene(QPointF(0, 0)).y();
      EXPECT_GE(ring.top(), title.bottom()) << where << ": the card runs into the heading";
      // Saves an image of the page, named by language and window size.
      page.grab(QStringLiteral("home-first-row-%1-%2x%3")
                    .arg(QLatin1String(language))
                    .arg(size.width())
                    .arg(size.height()));
    }
  }
  // Restores English for the tests that share the app after this one.
  test::useLanguage(*app.container, "en");
}

}  // namespace
}  // namespace kelv
