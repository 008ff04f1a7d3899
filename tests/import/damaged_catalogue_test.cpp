// A database file with a damaged page: what SQLite meets is said, and a
// refresh rebuilds the catalogue without losing what the user chose.
#include "data/datasources/local/catalogue_repair.h"
#include "data/datasources/local/database_health.h"
#include "import_fixture.h"
#include "support/damaged_database.h"
#include "support/fake_panel_server.h"

namespace kelv::test {
namespace {

class DamagedCatalogueTest : public ImportFixture {
 protected:
  // Closes the file, overwrites a page of `table` and opens it again, as a
  // start after a failing disk would.
  void damageAndReopen(const char* table) {
    const QString file = db.db->path();
    service.reset();
    db.db.reset();
    ASSERT_TRUE(damageTablePage(file, table));
    db.db = AppDatabase::open(db.dir.path());
    service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths);
  }
};

// GIVEN a stored catalogue with a favourite, a group item and a position,
// and one page of the series table overwritten
// WHEN the playlist is refreshed, after a read met the damage or with the
// refresh the first to meet it
// THEN the damage is logged, and the refresh rebuilds the series while the
// user's rows stay.
TEST_F(DamagedCatalogueTest, ARefreshRebuildsADamagedTableAndKeepsTheUsersChoices) {
  server.route("/shows.m3u", LoopbackResponse::ok(manyShowsPlaylist("http://h")));
  const Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl,
                                  server.url(QStringLiteral("/shows.m3u")).toString().toStdString());
  for (const bool readFirst : {true, false}) {
    SCOPED_TRACE(readFirst ? "a read met it first" : "the refresh met it first");
    AppLogger::instance().clear();
    runImport(p);
    db.seed([](SQLite::Database& c) {
      c.exec(
          "INSERT OR IGNORE INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
          "INSERT OR IGNORE INTO favorites SELECT 'me', 'channel', id, 1 FROM channels;"
          "INSERT OR IGNORE INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');"
          "INSERT OR IGNORE INTO custom_group_items SELECT 'g', 'channel', id, 0 FROM channels;"
          "INSERT OR IGNORE INTO playback_entries SELECT 'me', 'episode', id, 5, 45, 3300, 0 FROM episodes "
          "WHERE stream_url = 'http://h/series/7.mp4';");
    });
    ASSERT_NO_FATAL_FAILURE(damageAndReopen("series"));
    EXPECT_FALSE(DatabaseHealth::instance().damaged());
    if (readFirst) {
      EXPECT_THROW(text("SELECT group_concat(title) FROM series"), SQLite::Exception);
      EXPECT_TRUE(DatabaseHealth::instance().damaged());
    }

    EXPECT_EQ(runImport(p).series, 60);

    EXPECT_TRUE(logged(LogLevel::error, QStringLiteral("database damaged (SQLite error 11)")));
    EXPECT_TRUE(logged(LogLevel::warning, QStringLiteral("catalogue table series was damaged")));
    EXPECT_EQ(text("PRAGMA integrity_check(series)"), "ok");
    EXPECT_EQ(count("SELECT COUNT(*) FROM series"), 60);
    EXPECT_EQ(text("SELECT group_concat(content_id) FROM favorites") + " " +
                  text("SELECT group_concat(content_id) FROM custom_group_items"),
              text("SELECT id || ' ' || id FROM channels"));
    EXPECT_EQ(text("SELECT e.stream_url || '@' || p.position_seconds FROM playback_entries p "
                   "JOIN episodes e ON e.id = p.content_id"),
              "http://h/series/7.mp4@45");
  }
}

// GIVEN channels hidden and pinned across every page of the channels table
// WHEN a page in its middle is damaged and the playlist is refreshed
// THEN the flags on the pages that can still be read come back on the same
// channels, also those after the damaged page; only the damaged page's are lost.
TEST_F(DamagedCatalogueTest, ARepairKeepsTheChannelFlagsItCanRead) {
  QByteArray m3u = "#EXTM3U\n";
  for (int i = 0; i < 300; ++i) {
    m3u += "#EXTINF:-1 group-title=\"News\",Channel number " + QByteArray::number(i) +
           " with a long enough name\nhttp://h/live/" + QByteArray::number(i) + ".ts\n";
  }
  server.route("/live.m3u", LoopbackResponse::ok(m3u));
  const Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl,
                                  server.url(QStringLiteral("/live.m3u")).toString().toStdString());
  runImport(p);
  db.seed([](SQLite::Database& c) {
    c.exec(
        "UPDATE channels SET hidden = 1 WHERE rowid % 2 = 0; UPDATE channels SET pinned = 1 WHERE rowid % 3 "
        "= 0");
  });
  const auto flagged = [this] {
    return text(
        "SELECT IFNULL(group_concat(stream_url || ':' || hidden || pinned, ' '), '') FROM "
        "(SELECT stream_url, hidden, pinned FROM channels WHERE hidden OR pinned ORDER BY rowid)");
  };
  const std::string before = flagged();
  const std::string first =
      text("SELECT stream_url FROM channels WHERE hidden OR pinned ORDER BY rowid LIMIT 1");
  const std::string last =
      text("SELECT stream_url FROM channels WHERE hidden OR pinned ORDER BY rowid DESC LIMIT 1");
  ASSERT_GE(count("SELECT COUNT(*) FROM dbstat WHERE name = 'channels' AND pagetype = 'leaf'"), 3);

  ASSERT_NO_FATAL_FAILURE(damageAndReopen("channels"));

  EXPECT_EQ(runImport(p).live, 300);

  EXPECT_EQ(text("PRAGMA quick_check(channels)"), "ok");
  const std::string after = flagged();
  // Every flag back on its own channel, in order; a stretch of them (one page) missing.
  std::vector<std::string> kept;
  for (const QString& each : QString::fromStdString(after).split(u' ', Qt::SkipEmptyParts))
    kept.push_back(each.toStdString());
  std::size_t at = 0;
  for (const std::string& each : kept) {
    at = before.find(each, at);
    ASSERT_NE(at, std::string::npos) << each << " was not flagged so before: " << before;
  }
  EXPECT_LT(after.size(), before.size()) << "the damaged page's rows cannot be read";
  EXPECT_NE(after.find(first + ":"), std::string::npos) << "before the damaged page: " << after;
  EXPECT_NE(after.find(last + ":"), std::string::npos) << "after the damaged page: " << after;
}

// One page of a table damaged under a playlist (M3U or panel) that carries
// the user's choices on a channel, a movie, a series and an episode.
struct DamageCase {
  const char* table;
  bool panel;
};

class DamagedTableTest : public DamagedCatalogueTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  DamagedTableTest() {
    server.route("/mixed.m3u", LoopbackResponse::ok(mixedPlaylist("http://h")));
    playlist =
        GetParam().panel
            ? seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString() + "/player_api.php?x=1")
            : seedPlaylist(PlaylistSourceType::m3uUrl,
                           server.url(QStringLiteral("/mixed.m3u")).toString().toStdString());
    playlist.username = "user";
    if (GetParam().panel) password = "pass";
  }

  // The import, then what the series page does for a panel series: its
  // episodes come with it.
  void refresh() {
    runImport(playlist, password);
    if (GetParam().panel) runTask(service->importSeriesDetail(playlist, "pass", "p1:series:1"));
  }

  // Favourites, a group item, a position on a movie and an episode, history
  // on a channel and a channel order, each on an item of the catalogue.
  void seedChoices() {
    const bool panel = GetParam().panel;
    const auto of = [panel](const char* panelId, const char* table, const char* column, const char* url) {
      return panel
                 ? std::string("'") + panelId + "'"
                 : std::string("(SELECT ") + column + " FROM " + table + " WHERE stream_url = '" + url + "')";
    };
    const std::string channel = of("p1:live:101", "channels", "id", "http://h/live/3.ts");
    const std::string other = of("p1:live:102", "channels", "id", "http://h/live/2.ts");
    const std::string movie = of("p1:vod:201", "vod_items", "id", "http://h/movie/3.mp4");
    const std::string series = of("p1:series:1", "episodes", "series_id", "http://h/series/3.mp4");
    const std::string episode = of("p1:episode:1002", "episodes", "id", "http://h/series/7.mp4");
    db.seed([&](SQLite::Database& conn) {
      conn.exec(
          "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
          "INSERT INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');"
          "INSERT INTO settings VALUES ('app_settings', '{\"lastProfileId\":\"me\"}'), "
          "('not_updated_lists.p1', '[\"series\"]');");
      conn.exec("INSERT INTO favorites VALUES ('me', 'channel', " + channel + ", 1), ('me', 'movie', " +
                movie + ", 2), ('me', 'series', " + series + ", 3);");
      conn.exec("INSERT INTO custom_group_items VALUES ('g', 'channel', " + channel +
                ", 0), ('g', 'movie', " + movie + ", 1);");
      conn.exec("INSERT INTO playback_entries VALUES ('me', 'channel', " + other +
                ", 4, 0, 0, 0), ('me', 'movie', " + movie + ", 5, 600, 5400, 0), ('me', 'episode', " +
                episode + ", 6, 45, 3300, 0);");
      conn.exec("INSERT INTO sort_orders VALUES ('me', 'live:all', json_array(" + other + ", " + channel +
                "))");
    });
  }

  // Closes the file, overwrites a page of the case's table and opens it
  // again, as a start after a failing disk would; then a page meets it.
  void damageAndReopenCase() {
    ASSERT_NO_FATAL_FAILURE(damageAndReopen(GetParam().table));
    SQLite::Statement page(db.db->db(), std::string("SELECT * FROM ") + GetParam().table);
    EXPECT_THROW(while (page.executeStep()){}, SQLite::Exception);
    ASSERT_TRUE(DatabaseHealth::instance().damaged());
  }

  // Every row of a table of the user's choices, each with what its id names
  // now (stream address or title), or "unresolved" and the id; "damaged"
  // where the table cannot be read.
  std::string resolvedChoices(const std::string& table, const std::string& extra = {}) {
    if (table == GetParam().table) return "damaged";
    return text(
        "SELECT IFNULL(group_concat(r, ' | '), '') FROM (SELECT t.content_type || ':' || "
        "COALESCE(c.stream_url, v.stream_url, s.title, e.stream_url, 'unresolved ' || t.content_id)" +
        extra + " AS r FROM " + table +
        " t LEFT JOIN channels c ON t.content_type = 'channel' AND c.id = t.content_id "
        "LEFT JOIN vod_items v ON t.content_type = 'movie' AND v.id = t.content_id "
        "LEFT JOIN series s ON t.content_type = 'series' AND s.id = t.content_id "
        "LEFT JOIN episodes e ON t.content_type = 'episode' AND e.id = t.content_id ORDER BY r)");
  }

  std::string choices() {
    std::string order = "damaged";
    if (std::string(GetParam().table) != "sort_orders") {
      order = text(
          "SELECT group_concat(COALESCE(c.stream_url, 'unresolved'), ' ') FROM sort_orders o, "
          "json_each(o.ordered_ids) j LEFT JOIN channels c ON c.id = j.value");
    }
    return resolvedChoices("favorites") + "\n" + resolvedChoices("custom_group_items") + "\n" +
           resolvedChoices("playback_entries", " || '@' || t.position_seconds") + "\n" + order;
  }

  FakePanelServer panel;
  Playlist playlist;
  std::optional<std::string> password;
};

// GIVEN a playlist with the user's choices on its items, and one page of a
// table overwritten
// WHEN the file is opened, a page meets the damage and the user refreshes
// THEN a catalogue table is made again and the refresh brings the same items
// back; a table of the user's own is left as it is, neither read nor
// written; either way every other choice is still there and names the item
// it named before, and the playlist is online.
TEST_P(DamagedTableTest, ARefreshAfterTheDamageKeepsEveryChoiceItCanRead) {
  refresh();
  seedChoices();
  const std::string before = choices();
  ASSERT_EQ(before.find("unresolved"), std::string::npos) << before;

  damageAndReopenCase();
  refresh();

  EXPECT_EQ(choices(), before);
  EXPECT_EQ(text("SELECT health FROM playlists"), "online");
  const std::string check = text(std::string("PRAGMA quick_check(") + GetParam().table + ")");
  if (CatalogueRepair::isCatalogue(GetParam().table)) {
    EXPECT_EQ(check, "ok");
  } else {
    // Nothing of the user's was made again or deleted on a guess.
    EXPECT_NE(check, "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(TablesAndSources, DamagedTableTest,
                         ::testing::Values(DamageCase{"channels", false}, DamageCase{"vod_items", false},
                                           DamageCase{"series", false}, DamageCase{"episodes", false},
                                           DamageCase{"channels", true}, DamageCase{"vod_items", true},
                                           DamageCase{"series", true}, DamageCase{"episodes", true},
                                           DamageCase{"favorites", false},
                                           DamageCase{"custom_group_items", false},
                                           DamageCase{"playback_entries", false},
                                           DamageCase{"sort_orders", false}, DamageCase{"settings", false},
                                           DamageCase{"settings", true}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           return std::string(info.param.panel ? "panel_" : "m3u_") + info.param.table;
                         });

}  // namespace
}  // namespace kelv::test
