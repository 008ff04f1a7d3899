/*
 * Tests Xtream panel imports against a fake panel server whose answers each test can swap. The
 * account answer and the live list are required. When either fails, the import fails and the
 * stored catalogue and playlist row are left as they were. The VOD and series lists and their
 * category lists are optional. When one fails, it becomes a warning, its stored rows stay, and its
 * name is recorded in the not_updated_lists setting until a full refresh clears it. Fixture
 * helpers seed user choices and snapshot the movie and series rows, so a refresh can be compared
 * with what it must keep. Series seasons and episodes are fetched on demand and checked
 * separately.
 */
#include "import_fixture.h"
#include "support/fake_panel_server.h"

#include <chrono>

namespace kelv::test {
namespace {

using namespace std::chrono_literals;

// The fake panel lives with the fixture, so answers set in one loop case stay for the next until
// reset.
class XtreamImportTest : public ImportFixture {
 protected:
  // Seeds the playlist row as p1 pointing at the fake panel and sets the username on the returned
  // value; each import then passes the password.
  Playlist panelPlaylist() {
    Playlist p =
        seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString() + "/player_api.php?x=1");
    p.username = "user";
    return p;
  }
  // The panel's own answers again, after tests changed some.
  void answerAsUsual() {
    // The account answer is not among these actions, so tests that change it reset it themselves.
    for (const char* action : {"get_live_categories", "get_live_streams", "get_vod_categories",
                               "get_vod_streams", "get_series_categories", "get_series"}) {
      panel.answerJson(action, FakePanelServer::defaultJson(action));
    }
  }

  // The lists the last refresh could not fetch, as stored ("" for none).
  std::string notUpdated() {
    // The outer IFNULL turns a missing settings row into "".
    return text("SELECT IFNULL((SELECT value FROM settings WHERE key = 'not_updated_lists.p1'), '')");
  }

  // A profile's favourites, a group and positions on the panel's items.
  void seedChoices() {
    // INSERT OR IGNORE lets a loop call this again on the same database without failing on rows
    // that survived the last refresh.
    db.seed([](SQLite::Database& c) {
      c.exec(
          "INSERT OR IGNORE INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
          "INSERT OR IGNORE INTO favorites VALUES ('me', 'movie', 'p1:vod:201', 1), "
          "('me', 'series', 'p1:series:1', 1);"
          "INSERT OR IGNORE INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');"
          "INSERT OR IGNORE INTO custom_group_items VALUES ('g', 'movie', 'p1:vod:202', 0);"
          "INSERT OR IGNORE INTO playback_entries VALUES ('me', 'movie', 'p1:vod:202', 5, 600, 5400, 0), "
          "('me', 'episode', 'p1:episode:1001', 6, 1200, 3300, 0);");
    });
  }

  // Every stored row of the movie and series kinds, with the user's choices on them.
  std::string movieAndSeriesRows() {
    // One line per query. Each query orders its rows, so two snapshots compare equal exactly when
    // nothing changed.
    std::string rows;
    for (const char* sql : {
             "SELECT group_concat(id || '=' || title) FROM (SELECT * FROM vod_items ORDER BY id)",
             "SELECT group_concat(id || '=' || title) FROM (SELECT * FROM series ORDER BY id)",
             "SELECT group_concat(series_id || '#' || number) FROM (SELECT * FROM seasons ORDER BY 1, 2)",
             "SELECT group_concat(id || '@' || series_id) FROM (SELECT * FROM episodes ORDER BY id)",
             "SELECT group_concat(kind || ':' || id || '=' || name) FROM (SELECT * FROM categories "
             "WHERE kind <> 'live' ORDER BY kind, id)",
             "SELECT group_concat(content_id) FROM (SELECT * FROM favorites ORDER BY content_id)",
             "SELECT group_concat(content_id) FROM custom_group_items",
             "SELECT group_concat(content_id || '@' || position_seconds) FROM "
             "(SELECT * FROM playback_entries ORDER BY content_id)",
         }) {
      rows += text(sql) + "\n";
    }
    return rows;
  }

  FakePanelServer panel;
};

TEST_F(XtreamImportTest, ImportsThePanelCatalogueAndLogsOneRecord) {
  const Playlist p = panelPlaylist();

  // "pass" is the password sent with every panel request.
  const ImportSummary summary = runImport(p, "pass");

  EXPECT_EQ(summary, (ImportSummary{2, 2, 2, 2, {}}));
  EXPECT_FALSE(summary.isPartial());
  // Connecting covers the account request, then three download stages come before saving.
  EXPECT_EQ(progress,
            (std::vector{ImportStage::connecting, ImportStage::downloading, ImportStage::downloading,
                         ImportStage::downloading, ImportStage::savingChannels, ImportStage::done}));
  EXPECT_EQ(text("SELECT group_concat(id, ',') FROM (SELECT id FROM channels ORDER BY id)"),
            "p1:live:101,p1:live:102");
  EXPECT_EQ(
      text("SELECT norm_name || '|' || catchup_days || '|' || tvg_id FROM channels WHERE id = 'p1:live:101'"),
      "news one|7|news1.test");
  EXPECT_EQ(count("SELECT COUNT(*) FROM vod_items WHERE playlist_id = 'p1'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM series"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE kind = 'live'"), 2);
  EXPECT_EQ(text("SELECT health FROM playlists"), "online");

  const QString ok = logLine(QStringLiteral("xtream import ok: "));
  EXPECT_TRUE(
      ok.startsWith(QStringLiteral("xtream import ok: host=127.0.0.1 http.account_info=status=200 root=map")))
      << ok.toStdString();
  EXPECT_TRUE(ok.contains(QStringLiteral("http.get_live_streams=status=200 root=list")));
  // The live list gave four items; one had no id and one was not an object, so two were mapped.
  EXPECT_TRUE(
      ok.contains(QStringLiteral("live=received=4 mapped=2 skipped=2 reasons={missing_id: 1, not_object: 1} "
                                 "vod=received=2 mapped=2 skipped=0")));
  EXPECT_TRUE(ok.contains(QStringLiteral(
      "categories.live=2 categories.vod=2 categories.series=1 db.channels=2 db.vod=2 db.series=2 "
      "elapsedMs=")));
}

TEST_F(XtreamImportTest, OptionalListsThatFailBecomeWarnings) {
  const Playlist p = panelPlaylist();
  panel.answer("get_vod_categories", LoopbackResponse::withStatus(404));

  // A first import keeps what arrived.
  const ImportSummary partial = runImport(p, "pass");

  // A warning reads "list: failure kind (detail)".
  EXPECT_EQ(partial.warnings, std::vector<std::string>{"vod_categories: notFound (HTTP 404)"});
  EXPECT_TRUE(partial.isPartial());
  EXPECT_EQ(partial.vod, 2);
  // The movies arrived, so they are stored even without their categories.
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE kind = 'vod'"), 0);
  // The settings value is a JSON array of the lists that were not refreshed.
  EXPECT_EQ(notUpdated(), R"(["vod_categories"])");
  EXPECT_TRUE(
      logged(LogLevel::warning, QStringLiteral("xtream vod_categories unavailable: notFound (HTTP 404)")));
  EXPECT_TRUE(logLine(QStringLiteral("xtream import ok: "))
                  .contains(QStringLiteral("vod_categories.error=notFound")));

  for (const char* action : {"get_vod_streams", "get_series_categories", "get_series"}) {
    // The remaining optional lists now fail with 403; only live can refresh.
    panel.answer(action, LoopbackResponse::withStatus(403));
  }
  const ImportSummary liveOnly = runImport(p, "pass");
  EXPECT_EQ(liveOnly.warnings,
            (std::vector<std::string>{"vod_categories: notFound (HTTP 404)", "vod: unauthorized (HTTP 403)",
                                      "series_categories: unauthorized (HTTP 403)",
                                      "series: unauthorized (HTTP 403)"}));
  // The two movies and two series from the first import stay.
  EXPECT_EQ(count("SELECT COUNT(*) FROM vod_items") + count("SELECT COUNT(*) FROM series"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 2);
  // The marks add up across imports in list order, including vod_categories still failing from
  // before.
  EXPECT_EQ(notUpdated(), R"(["vod_categories","vod","series_categories","series"])");

  // Every list back: the mark goes.
  answerAsUsual();
  EXPECT_FALSE(runImport(p, "pass").isPartial());
  // Every list was refreshed, so the p1 marker is removed and no settings row is left.
  EXPECT_EQ(count("SELECT COUNT(*) FROM settings"), 0);
}

// GIVEN a stored catalogue with the user's choices on it (favourites, a
// group, positions in a film and an episode, fetched seasons and episodes)
// WHEN a refresh gets the live list but not the movies or series
// THEN live is replaced and every movie and series row stays with its children.
TEST_F(XtreamImportTest, ARefreshKeepsWhatItsFailedListsWouldHaveReplaced) {
  const Playlist p = panelPlaylist();
  // One way of failing, used for both the VOD and the series list.
  struct Case {
    const char* name;
    LoopbackResponse answer;
    const char* warning;
  };
  // A server error, an HTML page and JSON cut off mid-object must all count as a failed list.
  const Case cases[] = {
      {"server error", LoopbackResponse::withStatus(500), "vod: serverError (HTTP 500)"},
      {"html page", LoopbackResponse::ok("<html><body>Maintenance</body></html>", "text/html"), "vod: parse"},
      {"cut json", LoopbackResponse::ok(R"([{"stream_id":1,"na)", "application/json"), "vod: parse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the panel and rebuilds the full catalogue and choices before taking its
    // snapshot.
    answerAsUsual();
    runImport(p, "pass");
    runTask(service->importSeriesDetail(p, "pass", "p1:series:1"));
    seedChoices();
    const std::string before = movieAndSeriesRows();
    // The snapshot must include the fetched episode, or comparing snapshots could not show it was
    // kept.
    ASSERT_NE(before.find("p1:episode:1001"), std::string::npos);

    // The live list now has only stream 103, so the live rows must be replaced.
    panel.answerJson("get_live_streams", R"([{"stream_id":103,"name":"Three","category_id":"1"}])");
    panel.answer("get_vod_streams", c.answer);
    panel.answer("get_series", c.answer);
    const ImportSummary summary = runImport(p, "pass");

    // Both VOD and series fail; the category lists still answer.
    ASSERT_EQ(summary.warnings.size(), 2u);
    EXPECT_TRUE(summary.warnings[0].starts_with(c.warning)) << summary.warnings[0];
    EXPECT_EQ(text("SELECT group_concat(id) FROM channels"), "p1:live:103");
    EXPECT_EQ(movieAndSeriesRows(), before);
    // The stored VOD and series counts stay at 2 while live drops to 1.
    EXPECT_EQ(text("SELECT live_count || '/' || vod_count || '/' || series_count FROM playlists"), "1/2/2");
    EXPECT_EQ(notUpdated(), R"(["vod","series"])");
  }
}

// A category list that fails keeps its categories; the items that arrived replace the stored ones.
TEST_F(XtreamImportTest, AFailedCategoryListKeepsItsCategoriesWhileItsItemsAreReplaced) {
  const Playlist p = panelPlaylist();
  // The first import stores VOD categories 10 and 11.
  runImport(p, "pass");
  panel.answer("get_vod_categories", LoopbackResponse::withStatus(500));
  // The new VOD list holds only stream 203.
  panel.answerJson("get_vod_streams", R"([{"stream_id":203,"name":"Film Three","category_id":"11"}])");

  runImport(p, "pass");

  // The arrived items replace the stored ones even though their category list failed.
  EXPECT_EQ(text("SELECT group_concat(id) FROM vod_items"), "p1:vod:203");
  EXPECT_EQ(text("SELECT group_concat(id || '=' || name) FROM (SELECT * FROM categories WHERE kind = 'vod' "
                 "ORDER BY id)"),
            "10=Action,11=Drama");
  EXPECT_EQ(notUpdated(), R"(["vod_categories"])");
}

// Lists that trickle share one deadline: the first takes it all and the
// others are not asked, instead of each waiting a deadline of its own.
TEST_F(XtreamImportTest, TricklingOptionalListsShareOneDeadline) {
  PlaylistImportService::DownloadLimits limits;
  // A 2-second deadline shared by all optional lists of one import.
  limits.playlistDeadline = 2s;
  service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths, limits);
  // A body of about a megabyte, sent in trickles so that it cannot arrive within the deadline.
  LoopbackResponse trickle = LoopbackResponse::ok("[" + QByteArray(1'000'000, ' ') + "]", "application/json");
  trickle.trickle = LoopbackResponse::Trickle{10, 20ms};
  for (const char* action :
       {"get_vod_categories", "get_vod_streams", "get_series_categories", "get_series"}) {
    panel.answer(action, trickle);
  }

  const ImportSummary summary = runImport(panelPlaylist(), "pass");

  EXPECT_EQ(summary.live, 2);
  ASSERT_EQ(summary.warnings.size(), 4u);
  for (const auto& warning : summary.warnings) {
    // Each of the four optional lists reports the same shared timeout.
    EXPECT_NE(warning.find(": timeout (requests exceeded 2 s together)"), std::string::npos) << warning;
  }
  // Only the first optional list was requested; it used up the deadline, so the others were never
  // asked.
  EXPECT_EQ(panel.hits("get_vod_categories"), 1);
  EXPECT_EQ(panel.hits("get_vod_streams") + panel.hits("get_series_categories") + panel.hits("get_series"),
            0);
}

// depth opening brackets then depth closing ones; nested(2) is "[[]]".
QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

TEST_F(XtreamImportTest, FailuresBeforeTheWriteKeepTheOldCatalogue) {
  const Playlist p = panelPlaylist();
  runImport(p, "pass");
  // Health "slow" and live_count 9 are values no import here writes, so finding them unchanged
  // proves nothing was written.
  db.seed([](SQLite::Database& c) { c.exec("UPDATE playlists SET health = 'slow', live_count = 9"); });

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<std::string> password;
    FailureKind kind;
    const char* logStart;
  };
  // A wrong password is refused at login. The log records the account answer's size and item
  // count.
  const Case cases[] = {
      {"wrong password", [] {}, "nope", FailureKind::unauthorized,
       "xtream login failed: host=127.0.0.1 http.account_info=status=200 root=map bytes=24 items=1 "
       "failure=unauthorized"},
      {"no password", [] {}, std::nullopt, FailureKind::validation,
       "playlist import failed: kind=validation"},
      // Nesting deep enough to overflow a recursive reader's stack.
      {"live stream nested 40,000 deep",
       [this] { panel.answerJson("get_live_streams", "[" + nested(40'000) + "]"); }, "pass",
       FailureKind::parse, "xtream live failed: host=127.0.0.1"},
      {"account answer nested 40,000 deep",
       [this] { panel.answerJson("", "{\"user_info\":" + nested(40'000) + "}"); }, "pass", FailureKind::parse,
       "xtream login failed: host=127.0.0.1"},
      {"live list refused",
       [this] {
         // Restores the account answer the previous case broke, since cases share the panel.
         panel.answerJson("", FakePanelServer::defaultJson(""));
         panel.answer("get_live_streams", LoopbackResponse::withStatus(401));
       },
       "pass", FailureKind::unauthorized, "xtream live failed: host=127.0.0.1 http.account_info=status=200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppLogger::instance().clear();
    progress.clear();
    c.arrange();
    // The case's password is passed per import, so a missing one can be tested.
    EXPECT_EQ(importFailure(p, c.password).kind(), c.kind);
    EXPECT_TRUE(logged(LogLevel::error, QString::fromUtf8(c.logStart)));
    EXPECT_EQ(progress.back(), ImportStage::failed);
    // Each case leaves the two channels stored by the first import.
    EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 2);
    EXPECT_EQ(text("SELECT health || live_count FROM playlists"), "slow9");
  }
  // The last case's log line ends with the live list's HTTP failure.
  EXPECT_TRUE(logLine(QStringLiteral("xtream live failed:"))
                  .endsWith(QStringLiteral("failure=unauthorized detail=HTTP 401")));
}

TEST_F(XtreamImportTest, DuplicateIdsLeaveOneRowButCountEveryStream) {
  const Playlist p = panelPlaylist();
  // The number 5 and the string "5" give one channel id; the later stream, "Second", is the row
  // kept.
  panel.answerJson("get_live_streams",
                   R"([{"stream_id":5,"name":"First"},{"stream_id":"5","name":"Second"}])");
  // Duplicate category ids also keep the later one, "B", at its position 1.
  panel.answerJson("get_live_categories",
                   R"([{"category_id":"1","category_name":"A"},{"category_id":"1","category_name":"B"}])");

  EXPECT_EQ(runImport(p, "pass").live, 2);

  EXPECT_EQ(text("SELECT name FROM channels"), "Second");
  EXPECT_EQ(text("SELECT name || sort_index FROM categories WHERE kind = 'live'"), "B1");
  // The live count counts every stream received, while db.channels reports the single row written.
  EXPECT_EQ(count("SELECT live_count FROM playlists"), 2);
  EXPECT_TRUE(logLine(QStringLiteral("xtream import ok: ")).contains(QStringLiteral("db.channels=1 ")));
}

TEST_F(XtreamImportTest, SeriesDetailIsFetchedOnDemandAndKeptWhileItsSeriesStays) {
  const Playlist p = panelPlaylist();
  runImport(p, "pass");

  // Returns the seasons and episodes it stored for series p1:series:1.
  const auto [seasons, episodes] = runTask(service->importSeriesDetail(p, "pass", "p1:series:1"));

  EXPECT_EQ(seasons.size(), 2u);
  ASSERT_EQ(episodes.size(), 3u);
  EXPECT_EQ(episodes[0].id, "p1:episode:1001");
  EXPECT_EQ(count("SELECT COUNT(*) FROM episodes WHERE series_id = 'p1:series:1'"), 3);
  EXPECT_EQ(text("SELECT norm_title FROM episodes WHERE id = 'p1:episode:1002'"), "episode 2");
  // Two of the three episodes belong to season 1.
  EXPECT_EQ(count("SELECT episode_count FROM seasons WHERE number = 1"), 2);

  // A second answer replaces the first; without ":" the whole id goes to the panel.
  panel.answerJson("get_series_info", R"({"episodes":{"1":[{"id":"9","episode_num":4}]}})");
  // The second answer replaces all of the series' seasons and episodes with its single one.
  runTask(service->importSeriesDetail(p, "pass", "p1:series:1"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM episodes"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM seasons"), 1);
  // Only the query sent matters here, so any failure of this import is ignored.
  try {
    runTask(service->importSeriesDetail(p, "pass", "42"));
  } catch (...) {
  }
  // The last query parameter shows that "42", which has no ":", went to the panel as it was.
  EXPECT_EQ(panel.lastQuery().back(), (QPair<QByteArray, QByteArray>("series_id", "42")));

  // A refresh keeps them while the series stays, and they go with it.
  runImport(p, "pass");
  // The refresh still lists series 1, so its fetched detail stays.
  EXPECT_EQ(text("SELECT group_concat(id) FROM episodes") + "/" +
                text("SELECT group_concat(series_id) FROM seasons"),
            "p1:episode:9/p1:series:1");
  panel.answerJson("get_series", R"([{"series_id":2,"name":"Show Two"}])");
  runImport(p, "pass");
  // Series 1 is gone from the list, and its seasons and episodes go with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM episodes") + count("SELECT COUNT(*) FROM seasons"), 0);
}

TEST_F(XtreamImportTest, SeriesDetailKeepsTheLaterOfTwoEpisodesWithOneId) {
  const Playlist p = panelPlaylist();
  runImport(p, "pass");
  // Id 7 appears in season 1 as "Old" and again in season 2 as "New".
  panel.answerJson("get_series_info", R"({"episodes":{"1":[{"id":"7","episode_num":1,"title":"Old"},)"
                                      R"({"id":"8","episode_num":2,"title":"Two"}],)"
                                      R"("2":[{"id":"7","episode_num":1,"season":2,"title":"New"}]}})");

  const auto [seasons, episodes] = runTask(service->importSeriesDetail(p, "pass", "p1:series:1"));

  ASSERT_EQ(episodes.size(), 2u);
  // The later "New" in season 2 is kept for id 7.
  EXPECT_EQ(text("SELECT group_concat(id || '=' || title || '@' || season_number, ' ') FROM "
                 "(SELECT * FROM episodes ORDER BY id)"),
            "p1:episode:7=New@2 p1:episode:8=Two@1");
  // Season counts are taken after duplicates are dropped: one episode each.
  EXPECT_EQ(text("SELECT group_concat(number || ':' || episode_count, ' ') FROM seasons"), "1:1 2:1");

  // A write the database refuses (the series is gone) reaches the user as a storage failure.
  std::exception_ptr error;
  try {
    // p1:series:404 has no stored series row, so writing its detail is refused.
    runTask(service->importSeriesDetail(p, "pass", "p1:series:404"));
  } catch (...) {
    error = std::current_exception();
  }
  ASSERT_TRUE(error);
  // Maps the caught exception to the failure the user would see.
  const AppFailure& failure = ErrorMapping::failureOf(error);
  EXPECT_EQ(failure.kind(), FailureKind::storage);
  // The user-facing message hides the database's constraint wording.
  EXPECT_FALSE(failure.message().contains(QStringLiteral("constraint"), Qt::CaseInsensitive));
  // The refused write leaves the two earlier episodes in place.
  EXPECT_EQ(count("SELECT COUNT(*) FROM episodes"), 2);
}

}  // namespace
}  // namespace kelv::test
