// A database file with a damaged page: what SQLite meets is said, and a
// refresh rebuilds the catalogue without losing what the user chose.
#include "data/datasources/local/database_health.h"
#include "import_fixture.h"
#include "support/damaged_database.h"

namespace kelv::test {
namespace {

using DamagedCatalogueTest = ImportFixture;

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
    const QString file = db.db->path();
    service.reset();
    db.db.reset();
    ASSERT_TRUE(damageTablePage(file, "series"));
    db.db = AppDatabase::open(db.dir.path());
    service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths);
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

}  // namespace
}  // namespace kelv::test
