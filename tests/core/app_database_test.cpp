#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_errors.h"
#include "support/coro_test.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelv {
namespace {

int count(SQLite::Database& db, const char* sql) { return db.execAndGet(sql).getInt(); }

class AppDatabaseTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString folder() const { return dir.filePath(QStringLiteral("nested/support")); }
};

TEST_F(AppDatabaseTest, FirstOpenCreatesTheVersion1Schema) {
  auto db = AppDatabase::open(folder());
  EXPECT_EQ(db->userVersion(), 1);
  EXPECT_EQ(QString::fromStdString(db->db().execAndGet("PRAGMA journal_mode;").getString()),
            QStringLiteral("wal"));
  EXPECT_EQ(test::runTask(db->write([](SQLite::Database& c) { return count(c, "PRAGMA foreign_keys;"); })), 1)
      << "the writer enforces foreign keys";

  // What a later migration must keep: every table, and each index on the
  // columns the queries' plans rely on.
  std::set<std::string> tables;
  SQLite::Statement names(db->db(), "SELECT name FROM sqlite_master WHERE type='table'");
  while (names.executeStep()) tables.insert(names.getColumn(0).getString());
  for (const char* table :
       {"profiles", "playlists", "categories", "channels", "vod_items", "series", "seasons", "episodes",
        "epg_programs", "epg_meta", "favorites", "custom_groups", "custom_group_items", "playback_entries",
        "sort_orders", "recent_searches", "settings", "sync_state"}) {
    EXPECT_TRUE(tables.count(table)) << table;
  }
  const std::pair<const char*, const char*> indexes[] = {
      {"idx_categories_playlist", "categories(playlist_id,kind)"},
      {"idx_channels_playlist_cat", "channels(playlist_id,category_id)"},
      {"idx_channels_norm_name", "channels(norm_name)"},
      {"idx_channels_number", "channels(playlist_id,channel_number)"},
      {"idx_channels_tvg", "channels(tvg_id)"},
      {"idx_vod_playlist_cat", "vod_items(playlist_id,category_id)"},
      {"idx_vod_norm_title", "vod_items(norm_title)"},
      {"idx_vod_added", "vod_items(added_at)"},
      {"idx_series_playlist_cat", "series(playlist_id,category_id)"},
      {"idx_series_norm_title", "series(norm_title)"},
      {"idx_series_added", "series(added_at)"},
      {"idx_episodes_series", "episodes(series_id,season_number,episode_number)"},
      {"idx_epg_window", "epg_programs(tvg_id,end_utc)"},
      {"idx_epg_norm_title", "epg_programs(norm_title)"},
      {"idx_playback_recent", "playback_entries(profile_id,watched_at)"},
  };
  for (const auto& [index, expected] : indexes) {
    SQLite::Statement shape(
        db->db(),
        "SELECT (SELECT tbl_name FROM sqlite_master WHERE type='index' AND name=?1) || '(' || "
        "(SELECT group_concat(name, ',') FROM "
        "(SELECT name FROM pragma_index_info(?1) ORDER BY seqno)) || ')'");
    shape.bind(1, index);
    ASSERT_TRUE(shape.executeStep());
    EXPECT_EQ(shape.getColumn(0).getString(), expected) << index;
  }
}

TEST_F(AppDatabaseTest, SecondOpenRunsNoCreate) {
  AppDatabase::open(folder());
  auto db = AppDatabase::open(folder());
  EXPECT_EQ(db->userVersion(), 1);
  // A file at version 1 is trusted, even when a table is missing.
  test::runTask(db->write([](SQLite::Database& conn) { conn.exec("DROP TABLE sync_state;"); }));
  auto again = AppDatabase::open(folder());
  EXPECT_EQ(count(again->db(), "SELECT count(*) FROM sqlite_master WHERE name='sync_state'"), 0);
}

TEST_F(AppDatabaseTest, NewerSchemaIsRefusedAndTheFileLeftAsItWas) {
  for (const char* journal : {"WAL", "DELETE"}) {
    SCOPED_TRACE(journal);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("support"));
    const QString path = folder + QStringLiteral("/") + QString::fromLatin1(AppDatabase::kFileName);
    // GIVEN a file a later build wrote: schema 2, in its own journal mode
    AppDatabase::open(folder);
    {
      SQLite::Database later(path.toStdString(), SQLite::OPEN_READWRITE);
      later.exec(std::string("PRAGMA journal_mode = ") + journal + ";");
      later.exec("CREATE TABLE added_later (x INTEGER); PRAGMA user_version = 2;");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // WHEN this build opens it
    try {
      AppDatabase::open(folder);
      ADD_FAILURE() << "a newer schema was opened";
    } catch (const NewerDatabaseError& e) {
      EXPECT_EQ(e.found(), 2);
      EXPECT_EQ(e.known(), kAppSchemaVersion);
    }

    // THEN not a byte of it changed
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    SQLite::Database check(path.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(count(check, "PRAGMA user_version;"), 2);
  }
}

TEST_F(AppDatabaseTest, PlaylistAndProfileDeletionCascade) {
  auto db = AppDatabase::open(folder());
  test::runTask(db->write([](SQLite::Database& c) {
    c.exec(R"SQL(
      INSERT INTO playlists(id, name, source_type) VALUES ('p1','A','m3uUrl'), ('p2','B','m3uUrl');
      INSERT INTO categories(id, playlist_id, name, kind) VALUES ('g:x','p1','X','live');
      INSERT INTO channels(id, playlist_id, name, norm_name, stream_url) VALUES ('c1','p1','C','c','u'), ('c2','p2','D','d','u');
      INSERT INTO series(id, playlist_id, title, norm_title) VALUES ('s1','p1','S','s');
      INSERT INTO seasons(series_id, number) VALUES ('s1', 1);
      INSERT INTO episodes(id, series_id, playlist_id, season_number, episode_number, title, norm_title, stream_url)
        VALUES ('e1','s1','p1',1,1,'E','e','u');
      INSERT INTO epg_programs(tvg_id, playlist_id, title, norm_title, start_utc, end_utc) VALUES ('t','p1','T','t',0,1);
      INSERT INTO profiles(id, name, created_at) VALUES ('u1','U',0);
      INSERT INTO favorites VALUES ('u1','channel','c1',0);
      INSERT INTO custom_groups(id, profile_id, name) VALUES ('g1','u1','G');
      INSERT INTO custom_group_items(group_id, content_type, content_id) VALUES ('g1','channel','c1');
      INSERT INTO playback_entries(profile_id, content_type, content_id, watched_at) VALUES ('u1','movie','m',0);
      INSERT INTO sort_orders VALUES ('u1','categories:live','[]');
      INSERT INTO recent_searches VALUES ('u1','q',0);
    )SQL");
  }));
  test::runTask(db->write([](SQLite::Database& c) {
    c.exec("DELETE FROM playlists WHERE id='p1'; DELETE FROM profiles WHERE id='u1';");
  }));
  auto& r = db->db();
  EXPECT_EQ(count(r, "SELECT count(*) FROM channels"), 1);
  EXPECT_EQ(count(r, "SELECT count(*) FROM categories") + count(r, "SELECT count(*) FROM series") +
                count(r, "SELECT count(*) FROM seasons") + count(r, "SELECT count(*) FROM episodes"),
            0);
  EXPECT_EQ(count(r, "SELECT count(*) FROM epg_programs"), 1);
  EXPECT_EQ(count(r, "SELECT count(*) FROM favorites") + count(r, "SELECT count(*) FROM custom_groups") +
                count(r, "SELECT count(*) FROM custom_group_items") +
                count(r, "SELECT count(*) FROM playback_entries"),
            0);
  EXPECT_EQ(count(r, "SELECT count(*) FROM sort_orders") + count(r, "SELECT count(*) FROM recent_searches"),
            2);
}

TEST_F(AppDatabaseTest, FailedWriteRollsBackAndRethrowsTheSameError) {
  auto db = AppDatabase::open(folder());
  struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
  };
  EXPECT_THROW(test::runTask(db->write([](SQLite::Database& c) {
                 c.exec("INSERT INTO settings VALUES ('k','v');");
                 throw Boom();
               })),
               Boom);
  EXPECT_EQ(count(db->db(), "SELECT count(*) FROM settings"), 0);
  const int written = test::runTask(db->write([](SQLite::Database& c) {
    c.exec("INSERT INTO settings VALUES ('k','v');");
    return 1;
  }));
  EXPECT_EQ(written, 1);
  EXPECT_EQ(count(db->db(), "SELECT count(*) FROM settings"), 1) << "the UI reader sees committed writes";
}

// A misuse is a programming error: release builds answer with
// std::logic_error, debug builds stop at the assert.
template <class F>
void expectMisuse(F call) {
#ifdef QT_NO_DEBUG
  EXPECT_THROW(call(), std::logic_error);
#else
  EXPECT_DEATH(call(), "");
#endif
}

// Runs `call` on a new thread and rethrows what it threw.
template <class F>
void onOtherThread(F call) {
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      call();
    } catch (...) {
      error = std::current_exception();
    }
  });
  worker.join();
  if (error) std::rethrow_exception(error);
}

TEST_F(AppDatabaseTest, WritesGoOnlyThroughTheWriterAndTheUiConnectionStaysOnItsThread) {
  auto db = AppDatabase::open(folder());
  EXPECT_THROW(db->db().exec("INSERT INTO settings VALUES ('k','v');"), SQLite::Exception)
      << "the UI connection is query-only";
  expectMisuse([&] { AppDatabase::transaction(db->db(), [](SQLite::Database& c) { c.exec("SELECT 1;"); }); });
  expectMisuse([&] { onOtherThread([&] { static_cast<void>(db->db()); }); });
  expectMisuse([&] {
    onOtherThread(
        [&] { static_cast<void>(db->write([](SQLite::Database& c) { c.exec("DELETE FROM settings;"); })); });
  });
  expectMisuse(
      [&] { onOtherThread([&] { static_cast<void>(db->read([](SQLite::Database&) { return 0; })); }); });
  EXPECT_EQ(count(db->db(), "SELECT count(*) FROM settings"), 0);
}

TEST_F(AppDatabaseTest, ReadsRunOnReaderThreadsAndSeeCommittedWrites) {
  auto db = AppDatabase::open(folder());
  test::runTask(db->write([](SQLite::Database& c) { c.exec("INSERT INTO settings VALUES ('k','v');"); }));
  // More reads in flight than reader threads: each waits its turn.
  std::vector<QCoro::Task<std::pair<std::string, QThread*>>> reads;
  for (int i = 0; i < 3 * AppDatabase::kReaderThreads; ++i) {
    reads.push_back(db->read([](SQLite::Database& c) {
      return std::pair(c.execAndGet("SELECT value FROM settings WHERE key = 'k'").getString(),
                       QThread::currentThread());
    }));
  }
  for (auto& read : reads) {
    const auto [value, thread] = test::runTask(std::move(read));
    EXPECT_EQ(value, "v");
    EXPECT_NE(thread, QThread::currentThread());
  }
  EXPECT_THROW(test::runTask(db->read([](SQLite::Database& c) {
                 c.exec("DELETE FROM settings;");
                 return 0;
               })),
               SQLite::Exception)
      << "reader connections are read-only";
  EXPECT_EQ(count(db->db(), "SELECT count(*) FROM settings"), 1);
}

}  // namespace
}  // namespace kelv

namespace kelv {
namespace {

QCoro::Task<std::string> writeWithCapture(AppDatabase& db, std::string value) {
  // Named before the co_await: GCC 12 destroys a capturing temporary inside a
  // co_await expression twice.
  auto job = [value, more = std::make_shared<std::string>(value)](SQLite::Database& c) {
    SQLite::Statement s(c, "INSERT INTO settings VALUES ('cap', ?)");
    s.bind(1, *more);
    s.exec();
    return value;
  };
  co_return co_await db.write(std::move(job));
}

TEST_F(AppDatabaseTest, CapturingJobsCarryTheirStateToTheWriter) {
  auto db = AppDatabase::open(folder());
  for (int i = 0; i < 3; ++i) {
    test::runTask(db->write([](SQLite::Database& c) { c.exec("DELETE FROM settings"); }));
    EXPECT_EQ(test::runTask(writeWithCapture(*db, std::string(100, 'x'))), std::string(100, 'x'));
  }
}

}  // namespace
}  // namespace kelv
