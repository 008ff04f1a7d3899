// A database file with a damaged page: what SQLite meets is said, and a
// refresh rebuilds the catalogue without losing what the user chose.
#include "data/datasources/local/catalogue_repair.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/library_repository_impl.h"
#include "import_fixture.h"
#include "support/damaged_database.h"
#include "support/fake_panel_server.h"

#include <map>
#include <numeric>
#include <set>

namespace kelv::test {
namespace {

// An M3U list of `count` channels, with `top` more before them.
QByteArray channelList(int count, int top = 0) {
  QByteArray m3u = "#EXTM3U\n";
  for (int i = 0; i < top; ++i) {
    m3u += "#EXTINF:-1 group-title=\"News\",New channel " + QByteArray::number(i) + "\nhttp://h/live/new" +
           QByteArray::number(i) + ".ts\n";
  }
  for (int i = 0; i < count; ++i) {
    m3u += "#EXTINF:-1 group-title=\"News\",Channel number " + QByteArray::number(i) +
           " with a long enough name\nhttp://h/live/" + QByteArray::number(i) + ".ts\n";
  }
  return m3u;
}

class DamagedCatalogueTest : public ImportFixture {
 protected:
  // Closes the file and opens it again, as the app starts again; with a
  // table named, after one of its pages was overwritten, as a failing disk would.
  void reopen(const char* damagedTable = nullptr) {
    const QString file = db.db->path();
    service.reset();
    db.db.reset();
    if (damagedTable) {
      ASSERT_TRUE(damageTablePage(file, damagedTable, Damage::noise, &damagedCells));
    }
    db.db = AppDatabase::open(db.dir.path());
    service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths);
  }

  // A playlist of 300 channels, imported.
  Playlist importChannels() {
    server.route("/live.m3u", LoopbackResponse::ok(channelList(300)));
    const Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl,
                                    server.url(QStringLiteral("/live.m3u")).toString().toStdString());
    runImport(p);
    return p;
  }

  // The lines of `text`, one per row.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (const QString& each : QString::fromStdString(text).split(u'\n', Qt::SkipEmptyParts))
      out.push_back(each.toStdString());
    return out;
  }

  // The rows the page damaged by `reopen` held, as SQLite's page statistics counted them.
  std::int64_t damagedCells = 0;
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
    ASSERT_NO_FATAL_FAILURE(reopen("series"));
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

// GIVEN a 300-channel list with channels hidden and pinned across every page
// WHEN a page in the middle of the channels is damaged, the next refresh
// fails (the list is gone) and the app starts again
// THEN the repair made before the download kept every row it could read, in
// order, with its id, stream and flags, and lost as many as were announced;
// the playlist counts what is left; all of it outlasts the restart, and a
// refresh that works brings the lost channels back with every flag kept.
TEST_F(DamagedCatalogueTest, ARepairKeepsEveryRowItCanReadThroughAFailedRefreshAndARestart) {
  const Playlist p = importChannels();
  db.seed([](SQLite::Database& c) {
    c.exec(
        "UPDATE channels SET hidden = 1 WHERE rowid % 2 = 0; UPDATE channels SET pinned = 1 WHERE rowid % 3 "
        "= 0");
  });
  const auto rows = [this](const char* where = "1") {
    return lines(text(std::string("SELECT IFNULL(group_concat(r, char(10)), '') FROM (SELECT id || ' ' || "
                                  "stream_url || ' ' || hidden || pinned AS r FROM channels WHERE ") +
                      where + " ORDER BY rowid)"));
  };
  const std::vector<std::string> before = rows();
  ASSERT_GE(count("SELECT COUNT(*) FROM dbstat WHERE name = 'channels' AND pagetype = 'leaf'"), 3);

  ASSERT_NO_FATAL_FAILURE(reopen("channels"));
  const DamagedTables found = runTask(db.db->read([](SQLite::Database& conn) {
    DamagedTables damaged = CatalogueRepair::findDamaged(conn);
    damaged.lostRows = CatalogueRepair::countLost(conn, damaged.catalogue);
    return damaged;
  }));
  ASSERT_EQ(found.catalogue, std::vector<std::string>{"channels"});
  ASSERT_TRUE(found.lostRows.has_value());
  const std::int64_t lost = *found.lostRows;
  EXPECT_EQ(lost, damagedCells) << "the rows on the damaged page, and no other";

  server.route("/live.m3u", LoopbackResponse::withStatus(404));
  EXPECT_EQ(importFailure(p).kind(), FailureKind::notFound);
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "after the failed refresh");
    if (restarted) {
      ASSERT_NO_FATAL_FAILURE(reopen());
    }
    EXPECT_EQ(text("PRAGMA quick_check(channels)"), "ok");
    const std::vector<std::string> kept = rows();
    ASSERT_EQ(std::ssize(kept), 300 - lost);
    // Each kept row as it was, in order; a stretch (the damaged page) missing.
    auto at = before.begin();
    for (const std::string& each : kept) {
      at = std::find(at, before.end(), each);
      ASSERT_NE(at, before.end()) << each << " is not as it was";
    }
    EXPECT_EQ(kept.front(), before.front());
    EXPECT_EQ(kept.back(), before.back());
    EXPECT_EQ(count("SELECT live_count FROM playlists"), 300 - lost) << "counts what is left";
  }
  const std::vector<std::string> flagged = rows("hidden OR pinned");

  server.route("/live.m3u", LoopbackResponse::ok(channelList(300)));
  EXPECT_EQ(runImport(p).live, 300);
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 300);
  const std::vector<std::string> flaggedAfter = rows("hidden OR pinned");
  for (const std::string& each : flagged) {
    EXPECT_NE(std::find(flaggedAfter.begin(), flaggedAfter.end(), each), flaggedAfter.end()) << each;
  }
}

// GIVEN a damaged page of the channels, found by two refreshes at once
// WHEN both repair it, one after the other
// THEN the second leaves the table the first made (a remake leaves the old
// pages unused in the file: a second would strand a whole table's).
TEST_F(DamagedCatalogueTest, ARepairThatComesSecondLeavesTheTableAsTheFirstMadeIt) {
  (void)importChannels();
  ASSERT_NO_FATAL_FAILURE(reopen("channels"));
  const DamagedTables found =
      runTask(db.db->read([](SQLite::Database& conn) { return CatalogueRepair::findDamaged(conn); }));
  ASSERT_EQ(found.catalogue, std::vector<std::string>{"channels"});
  AppLogger::instance().clear();
  for (int repair = 0; repair < 2; ++repair) {
    db.seed([found](SQLite::Database& conn) { CatalogueRepair::remake(conn, found); });
  }
  int remade = 0;
  for (const auto& e : AppLogger::instance().entries())
    remade += e.message.startsWith(QStringLiteral("catalogue table channels was damaged"));
  EXPECT_EQ(remade, 1);
  EXPECT_EQ(text("PRAGMA quick_check(channels)"), "ok");
}

// How a list changed before the refresh that follows a repair.
struct ListChange {
  const char* name;
  int channelsOnTop;
};

class LostRowTest : public DamagedCatalogueTest, public ::testing::WithParamInterface<ListChange> {};

// GIVEN a favourite, a group item and a resume point on every one of 300
// channels, and a page of the channels damaged and made again
// WHEN the list is refreshed, unchanged or with a channel more at the top
// (M3U ids are running numbers: every id then names the channel before)
// THEN no choice is deleted, and each names its own channel: those whose
// rows could be read follow their channels, those whose rows were lost the
// names the intact indexes kept of them.
TEST_P(LostRowTest, AChoiceWhoseRowWasLostIsKeptAndNeverNamesAnotherChannel) {
  const Playlist p = importChannels();
  // Each choice carries the number of its channel (added_at, sort_index,
  // position), which no refresh changes.
  db.seed([](SQLite::Database& c) {
    c.exec(
        "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
        "INSERT INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');"
        "INSERT INTO favorites SELECT 'me', 'channel', id, rowid FROM channels;"
        "INSERT INTO custom_group_items SELECT 'g', 'channel', id, rowid FROM channels;"
        "INSERT INTO playback_entries SELECT 'me', 'channel', id, 0, rowid, 0, 0 FROM channels;");
  });
  const std::string streams =
      "SELECT IFNULL(group_concat(n || '=' || IFNULL(c.stream_url, 'none'), char(10)), '') FROM (SELECT %1 "
      "AS "
      "n, content_id FROM %2 ORDER BY n) t LEFT JOIN channels c ON c.id = t.content_id";
  const auto named = [this, &streams](const char* number, const char* table) {
    return lines(
        text(QString::fromStdString(streams).arg(QLatin1String(number), QLatin1String(table)).toStdString()));
  };
  const std::pair<const char*, const char*> tables[] = {{"added_at", "favorites"},
                                                        {"sort_index", "custom_group_items"},
                                                        {"position_seconds", "playback_entries"}};
  std::vector<std::vector<std::string>> before;
  for (const auto& [number, table] : tables) before.push_back(named(number, table));

  ASSERT_NO_FATAL_FAILURE(reopen("channels"));
  server.route("/live.m3u", LoopbackResponse::ok(channelList(300, GetParam().channelsOnTop)));
  EXPECT_EQ(runImport(p).live, 300 + GetParam().channelsOnTop);

  for (std::size_t t = 0; t < std::size(tables); ++t) {
    SCOPED_TRACE(tables[t].second);
    const std::vector<std::string> after = named(tables[t].first, tables[t].second);
    ASSERT_EQ(after.size(), before[t].size()) << "nothing deleted";
    EXPECT_EQ(after, before[t]);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, LostRowTest,
                         ::testing::Values(ListChange{"unchanged", 0}, ListChange{"one_more_on_top", 1}),
                         [](const ::testing::TestParamInfo<ListChange>& info) { return info.param.name; });

// How the list a refresh brings differs around the chosen channel, whose
// row was on the lost page (or, without damage, a channel mid-list).
enum class Change { none, oneGoneOneCameBetween, replacedInPlace };

struct LostChoiceCase {
  const char* name;
  bool damaged;
  Change change;
};

class LostChoiceTest : public DamagedCatalogueTest, public ::testing::WithParamInterface<LostChoiceCase> {
 protected:
  // The M3U list of the channels numbered `numbers`, in order; 1000 and up
  // are channels the list never had.
  static QByteArray numbered(const std::vector<int>& numbers) {
    QByteArray m3u = "#EXTM3U\n";
    for (const int i : numbers) {
      const QByteArray n = QByteArray::number(i);
      m3u += i >= 1000 ? "#EXTINF:-1 group-title=\"News\",Another channel " + n + "\nhttp://h/live/other" +
                             n + ".ts\n"
                       : "#EXTINF:-1 group-title=\"News\",Channel number " + n +
                             " with a long enough name\nhttp://h/live/" + n + ".ts\n";
    }
    return m3u;
  }
};

// GIVEN 300 channels, one page of them (about 27) lost to a damaged page, and
// a favourite, a group item and a resume point at 1,200 s on a channel of
// that page
// WHEN the refresh's list is the same, or one channel of the lost page went
// and another came after the chosen one (its running number then names the
// next channel), or the chosen one was replaced in place
// THEN the three follow the chosen channel by the name the indexes kept, or
// name no channel where it went, never a channel by its number; the group
// counts only what it shows. Without damage, the carry follows the stream.
TEST_P(LostChoiceTest, AChoiceOnALostRowFollowsItsNameAndNeverItsNumber) {
  std::vector<int> numbers(300);
  std::iota(numbers.begin(), numbers.end(), 0);
  server.route("/live.m3u", LoopbackResponse::ok(numbered(numbers)));
  const Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl,
                                  server.url(QStringLiteral("/live.m3u")).toString().toStdString());
  runImport(p);
  std::map<std::string, int> numberOf;
  {
    SQLite::Statement rows(db.db->db(), "SELECT id, stream_url FROM channels");
    while (rows.executeStep()) {
      const std::string url = rows.getColumn(1).getString();
      numberOf[rows.getColumn(0).getString()] = std::stoi(url.substr(url.rfind('/') + 1));
    }
  }
  // The chosen channel and one before it, both on the lost page.
  std::vector<int> lostRun;
  if (GetParam().damaged) {
    ASSERT_NO_FATAL_FAILURE(reopen("channels"));
    // A row is lost where reading it by its id meets the damage.
    std::set<int> readable;
    for (const auto& [id, n] : numberOf) {
      try {
        (void)sql::prepare(db.db->db(), "SELECT * FROM channels WHERE id = ?", id).executeStep();
        readable.insert(n);
      } catch (const SQLite::Exception&) {
      }
    }
    for (const int n : numbers) {
      if (!readable.contains(n)) lostRun.push_back(n);
    }
    ASSERT_EQ(std::ssize(lostRun), damagedCells);
    ASSERT_GE(lostRun.size(), 3U);
  } else {
    lostRun = {140, 141, 142, 143, 144, 145};
  }
  const int chosen = lostRun[lostRun.size() / 2];
  std::string chosenId;
  for (const auto& [id, n] : numberOf) {
    if (n == chosen) chosenId = id;
  }
  db.seed([chosenId](SQLite::Database& c) {
    c.exec(
        "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
        "INSERT INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');");
    sql::execute(c, "INSERT INTO favorites VALUES ('me', 'channel', ?, 1)", chosenId);
    sql::execute(c, "INSERT INTO custom_group_items VALUES ('g', 'channel', ?, 0)", chosenId);
    sql::execute(c, "INSERT INTO playback_entries VALUES ('me', 'channel', ?, 2, 1200, 0, 0)", chosenId);
  });

  std::vector<int> list;
  for (const int n : numbers) {
    if (GetParam().change == Change::oneGoneOneCameBetween && n == lostRun.front()) continue;
    list.push_back(GetParam().change == Change::replacedInPlace && n == chosen ? 1000 : n);
    if (GetParam().change == Change::oneGoneOneCameBetween && n == chosen) list.push_back(1001);
  }
  server.route("/live.m3u", LoopbackResponse::ok(numbered(list)));
  EXPECT_EQ(runImport(p).live, 300);

  const std::string expected = GetParam().change == Change::replacedInPlace
                                   ? "none"
                                   : "http://h/live/" + std::to_string(chosen) + ".ts";
  for (const char* table : {"favorites", "custom_group_items", "playback_entries"}) {
    EXPECT_EQ(text(std::string("SELECT IFNULL(c.stream_url, 'none') FROM ") + table +
                   " t LEFT JOIN channels c ON c.id = t.content_id"),
              expected)
        << table;
  }
  EXPECT_EQ(count("SELECT position_seconds FROM playback_entries"), 1200);
  LibraryRepositoryImpl library(db.db);
  const std::vector<CustomGroup> groups = runTask(library.getGroups("me"));
  ASSERT_EQ(groups.size(), 1U);
  EXPECT_EQ(groups[0].itemCount, expected == "none" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, LostChoiceTest,
                         ::testing::Values(LostChoiceCase{"same_list", true, Change::none},
                                           LostChoiceCase{"one_gone_one_came_in_the_lost_run", true,
                                                          Change::oneGoneOneCameBetween},
                                           LostChoiceCase{"replaced_in_place", true, Change::replacedInPlace},
                                           LostChoiceCase{"one_gone_one_came_without_damage", false,
                                                          Change::oneGoneOneCameBetween}),
                         [](const ::testing::TestParamInfo<LostChoiceCase>& info) {
                           return std::string(info.param.name);
                         });

// One page of a table damaged under a playlist (M3U or panel) that carries
// the user's choices on a channel, a movie, a series and an episode.
struct DamageCase {
  const char* table;
  bool panel;
};

class DamagedTableTest : public DamagedCatalogueTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  DamagedTableTest() {
    serve(0);
    playlist =
        GetParam().panel
            ? seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString() + "/player_api.php?x=1")
            : seedPlaylist(PlaylistSourceType::m3uUrl,
                           server.url(QStringLiteral("/mixed.m3u")).toString().toStdString());
    playlist.username = "user";
    if (GetParam().panel) password = "pass";
  }

  // What the source gives from now on: its lists with `added` more of each
  // kind (at the top of an M3U list, so every id names another item), or
  // nothing at all (a 404).
  void serve(int added) {
    server.route("/mixed.m3u", LoopbackResponse::ok(mixedPlaylist("http://h", added)));
    // Lists long enough to span several pages.
    const auto size = static_cast<std::size_t>(60 + added);
    panel.useSyntheticCatalogue(size, size, size);
    panel.answerJson("", FakePanelServer::defaultJson(""));
  }
  void serveNothing() {
    server.route("/mixed.m3u", LoopbackResponse::withStatus(404));
    panel.answer("", LoopbackResponse::withStatus(404));
  }

  // The import, then what the series page does for a panel series: its
  // episodes come with it.
  void refresh() {
    runImport(playlist, password);
    if (GetParam().panel) runTask(service->importSeriesDetail(playlist, "pass", "p1:series:1"));
  }

  // Favourites, a group item, a position on a movie and an episode, history
  // on a channel, a channel order, a hidden and a pinned channel, each on an
  // item of the catalogue; a recent search and the settings.
  void seedChoices() {
    const bool panel = GetParam().panel;
    const auto of = [panel](const char* panelId, const char* table, const char* column, const char* url) {
      return panel
                 ? std::string("'") + panelId + "'"
                 : std::string("(SELECT ") + column + " FROM " + table + " WHERE stream_url = '" + url + "')";
    };
    const std::string channel = of("p1:live:3", "channels", "id", "http://h/live/3.ts");
    const std::string other = of("p1:live:2", "channels", "id", "http://h/live/2.ts");
    const std::string movie = of("p1:vod:3", "vod_items", "id", "http://h/movie/3.mp4");
    const std::string series = of("p1:series:1", "episodes", "series_id", "http://h/series/3.mp4");
    const std::string episode = of("p1:episode:1002", "episodes", "id", "http://h/series/7.mp4");
    db.seed([&](SQLite::Database& conn) {
      conn.exec(
          "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
          "INSERT INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');"
          "INSERT INTO recent_searches VALUES ('me', 'news', 0);"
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
      // The category order, the hidden categories and how categories are sorted.
      conn.exec(
          "INSERT INTO sort_orders VALUES ('me', 'categories:live', (SELECT json_group_array(id) FROM "
          "(SELECT "
          "id FROM categories WHERE kind = 'live' ORDER BY name DESC))), ('me', 'hidden-categories:vod', "
          "(SELECT json_group_array(id) FROM (SELECT id FROM categories WHERE kind = 'vod' ORDER BY name "
          "LIMIT 2))), ('me', 'category-sort:series', '[\"alphabetical\"]')");
      conn.exec("UPDATE channels SET hidden = 1 WHERE id = " + channel + "; UPDATE channels SET pinned = 1 " +
                "WHERE id = " + other);
    });
  }

  // Closes the file, overwrites a page of the case's table and opens it
  // again, as a start after a failing disk would; then a page meets it.
  void damageAndReopenCase() {
    ASSERT_NO_FATAL_FAILURE(reopen(GetParam().table));
    SQLite::Statement page(db.db->db(), std::string("SELECT * FROM ") + GetParam().table);
    EXPECT_THROW(while (page.executeStep()){}, SQLite::Exception);
    ASSERT_TRUE(DatabaseHealth::instance().damaged());
  }

  // What `sql` reads of `table`, or "damaged" for the case's table.
  std::string unlessDamaged(const std::string& table, const std::string& sql) {
    return table == GetParam().table ? "damaged" : text(sql);
  }

  // Every row of a table of the user's choices, each with what its id names
  // now (stream address or title), or "unresolved" and the id.
  std::string resolvedChoices(const std::string& table, const std::string& extra = {}) {
    return unlessDamaged(
        table,
        "SELECT IFNULL(group_concat(r, ' | '), '') FROM (SELECT t.content_type || ':' || "
        "COALESCE(c.stream_url, v.stream_url, s.title, e.stream_url, 'unresolved ' || t.content_id)" +
            extra + " AS r FROM " + table +
            " t LEFT JOIN channels c ON t.content_type = 'channel' AND c.id = t.content_id "
            "LEFT JOIN vod_items v ON t.content_type = 'movie' AND v.id = t.content_id "
            "LEFT JOIN series s ON t.content_type = 'series' AND s.id = t.content_id "
            "LEFT JOIN episodes e ON t.content_type = 'episode' AND e.id = t.content_id ORDER BY r)");
  }

  // What the user chose that is not about the catalogue's items.
  std::string ownRows() {
    return unlessDamaged("profiles", "SELECT group_concat(name) FROM profiles") + "\n" +
           unlessDamaged("custom_groups", "SELECT group_concat(name) FROM custom_groups") + "\n" +
           unlessDamaged("recent_searches", "SELECT group_concat(query) FROM recent_searches") + "\n" +
           unlessDamaged("settings", "SELECT value FROM settings WHERE key = 'app_settings'") + "\n" +
           unlessDamaged("playlists", "SELECT name FROM playlists");
  }

  // Every choice with the item it names.
  std::string choices() {
    return resolvedChoices("favorites") + "\n" + resolvedChoices("custom_group_items") + "\n" +
           resolvedChoices("playback_entries", " || '@' || t.position_seconds") + "\n" +
           unlessDamaged("sort_orders",
                         "SELECT group_concat(COALESCE(c.stream_url, 'unresolved'), ' ') FROM sort_orders o, "
                         "json_each(o.ordered_ids) j LEFT JOIN channels c ON c.id = j.value "
                         "WHERE o.scope = 'live:all'") +
           "\n" +
           unlessDamaged("sort_orders",
                         "SELECT group_concat(o.scope || '=' || CASE WHEN o.scope LIKE 'category-sort:%' "
                         "THEN j.value ELSE IFNULL(c.name, 'unresolved ' || j.value) END, ' ') FROM "
                         "sort_orders o, json_each(o.ordered_ids) j LEFT JOIN (SELECT DISTINCT id, name FROM "
                         "categories) c ON c.id = j.value WHERE o.scope <> 'live:all'") +
           "\n" +
           text(
               "SELECT IFNULL(group_concat(stream_url || ':' || hidden || pinned, ' '), '') FROM (SELECT * "
               "FROM channels WHERE hidden OR pinned ORDER BY stream_url)") +
           "\n" + ownRows();
  }

  // Every choice as stored: the ids it names, not what they name now.
  std::string storedChoices() {
    std::string out;
    for (const char* table : {"favorites", "custom_group_items", "playback_entries"}) {
      out += unlessDamaged(table, std::string("SELECT IFNULL(group_concat(content_type || ':' || content_id, "
                                              "' | '), '') FROM (SELECT * FROM ") +
                                      table + " ORDER BY content_id)") +
             "\n";
    }
    return out + unlessDamaged("sort_orders", "SELECT group_concat(ordered_ids) FROM sort_orders") + "\n" +
           text(
               "SELECT IFNULL(group_concat(id || ':' || hidden || pinned, ' '), '') FROM (SELECT * FROM "
               "channels WHERE hidden OR pinned ORDER BY id)") +
           "\n" + ownRows();
  }

  FakePanelServer panel;
  Playlist playlist;
  std::optional<std::string> password;
};

// GIVEN a playlist with the user's choices on its items, and one page of a
// table overwritten
// WHEN the file is opened, a page meets the damage, the next refresh fails
// (the list is gone), the app starts again, and a refresh brings the list
// back, changed
// THEN a catalogue table is made again with what could be read of it before
// the download, and a table of the user's own is left as it is, neither read
// nor written; the failed refresh and the restart change no stored choice,
// and after the refresh that works every choice names the item it named
// before (a panel's episode in progress too, with no series page opened),
// and the playlist is online.
TEST_P(DamagedTableTest, EveryStoredChoiceOutlastsAFailedRefreshARestartAndAChangedList) {
  const std::string table = GetParam().table;
  refresh();
  seedChoices();
  const std::string before = choices();
  ASSERT_EQ(before.find("unresolved"), std::string::npos) << before;
  const std::string stored = storedChoices();

  damageAndReopenCase();
  serveNothing();
  EXPECT_THROW(refresh(), AppFailure);
  EXPECT_EQ(storedChoices(), stored) << "after the failed refresh";
  ASSERT_NO_FATAL_FAILURE(reopen());
  EXPECT_EQ(storedChoices(), stored) << "after a restart";

  serve(1);
  // The refresh alone: no series page is opened again.
  runImport(playlist, password);
  EXPECT_EQ(choices(), before);
  if (table != "playlists") {
    EXPECT_EQ(text("SELECT health FROM playlists"), "online");
  }
  const std::string check = text("PRAGMA quick_check(" + table + ")");
  if (CatalogueRepair::isCatalogue(table)) {
    EXPECT_EQ(check, "ok");
  } else {
    // Nothing of the user's was made again or deleted on a guess.
    EXPECT_NE(check, "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(
    TablesAndSources, DamagedTableTest,
    ::testing::Values(
        DamageCase{"categories", false}, DamageCase{"channels", false}, DamageCase{"vod_items", false},
        DamageCase{"series", false}, DamageCase{"seasons", false}, DamageCase{"episodes", false},
        DamageCase{"epg_programs", false}, DamageCase{"epg_meta", false}, DamageCase{"categories", true},
        DamageCase{"channels", true}, DamageCase{"vod_items", true}, DamageCase{"series", true},
        DamageCase{"seasons", true}, DamageCase{"episodes", true}, DamageCase{"profiles", false},
        DamageCase{"playlists", false}, DamageCase{"favorites", false}, DamageCase{"custom_groups", false},
        DamageCase{"custom_group_items", false}, DamageCase{"playback_entries", false},
        DamageCase{"sort_orders", false}, DamageCase{"recent_searches", false}, DamageCase{"settings", false},
        DamageCase{"sync_state", false}, DamageCase{"favorites", true}, DamageCase{"sort_orders", true},
        DamageCase{"settings", true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
      return std::string(info.param.panel ? "panel_" : "m3u_") + info.param.table;
    });

}  // namespace
}  // namespace kelv::test
