/*
 * Checks how RowMappers turns one SQLite result row into a domain record, against tables built
 * from kSchemaV1. Each test either inserts rows and selects them back, or selects literal columns
 * named as the mapper expects. It then steps a statement onto a row and hands the statement to a
 * mapper. The expectations pin down how missing, null, unknown or wrongly typed column values are
 * treated. Values of the wrong type must raise RowTypeError rather than yield a record.
 */
#include "data/repositories/row_mappers.h"
#include "data/datasources/local/schema_v1.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace kelv {
namespace {

using namespace std::chrono_literals;

class RowMappersTest : public ::testing::Test {
 protected:
  // Every fixture instance opens its own ":memory:" connection, so the schema is created anew for
  // each test and no rows carry over between tests.
  void SetUp() override { db.exec(kSchemaV1); }

  // Steps the statement once and passes it to the mapper while it sits on the first row. The
  // mapper is taken by value and its return type becomes this function's, so lambdas that add
  // arguments, such as group with an item count, fit as well. A missing row is recorded with the
  // SQL as the message but does not stop the test.
  template <class Mapper>
  auto mapFirst(const char* sql, Mapper mapper) {
    SQLite::Statement query(db, sql);
    EXPECT_TRUE(query.executeStep()) << sql;
    return mapper(query);
  }

  SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
};

TEST_F(RowMappersTest, ChannelRowAsWrittenMapsEveryField) {
  db.exec(
      "INSERT INTO channels (id, playlist_id, name, norm_name, stream_url, tvg_id, channel_number, "
      "catchup_days,"
      " timeshift_hours, referrer, hidden, pinned) VALUES ('c1', 'p1', 'One', 'one', 'http://s/1', 'one.tv', "
      "7, 3,"
      " 2, 'http://ref', 2, 0)");
  // logo_url is left out of the insert, so its NULL maps to nullopt.
  const Channel c = mapFirst("SELECT * FROM channels", RowMappers::channel);
  EXPECT_EQ(c.id, "c1");
  EXPECT_EQ(c.playlistId, "p1");
  EXPECT_EQ(c.tvgId, "one.tv");
  EXPECT_EQ(c.logoUrl, std::nullopt);
  EXPECT_EQ(c.channelNumber, 7);
  EXPECT_EQ(c.catchupDays, 3);
  EXPECT_EQ(c.timeshiftHours, 2);
  EXPECT_EQ(c.referrer, "http://ref");
  EXPECT_TRUE(c.hidden);  // any non-zero flag is true
  EXPECT_FALSE(c.pinned);
}

TEST_F(RowMappersTest, UnknownPlaylistEnumerationsTakeTheirFallbacks) {
  // Row a holds names no enumeration knows and an integer time; row b holds known names, a cleared
  // enabled flag and a time stored as text. ORDER BY id makes a come first.
  db.exec(
      "INSERT INTO playlists (id, name, source_type, refresh_interval, health, enabled, last_updated)"
      " VALUES ('a', 'A', 'ftp', 'weekly', 'sick', 1, 1700000000000),"
      "        ('b', 'B', 'xtream', 'sixHours', 'authFailed', 0, 'yesterday')");
  SQLite::Statement query(db, "SELECT * FROM playlists ORDER BY id");
  ASSERT_TRUE(query.executeStep());
  const Playlist odd = RowMappers::playlist(query);
  // Each unknown name takes its own fallback: m3uUrl for the source type, daily for the interval
  // and unknown for health.
  EXPECT_EQ(odd.sourceType, PlaylistSourceType::m3uUrl);
  EXPECT_EQ(odd.refreshInterval, RefreshInterval::daily);
  EXPECT_EQ(odd.health, PlaylistHealth::unknown);
  EXPECT_EQ(epochMs(odd.lastUpdated), 1700000000000);
  ASSERT_TRUE(query.executeStep());
  const Playlist known = RowMappers::playlist(query);
  EXPECT_EQ(known.sourceType, PlaylistSourceType::xtream);
  EXPECT_EQ(known.refreshInterval, RefreshInterval::sixHours);
  EXPECT_EQ(known.health, PlaylistHealth::authFailed);
  EXPECT_FALSE(known.enabled);
  EXPECT_EQ(known.lastUpdated, std::nullopt);  // a text time is no time
}

TEST_F(RowMappersTest, OptionalTimesAndIntegerRatings) {
  // m1 has an integer rating and a NULL time, and m2 a real rating and time 0, so both the absent
  // time and the zero instant are covered.
  db.exec(
      "INSERT INTO vod_items (id, playlist_id, title, norm_title, stream_url, rating, added_at)"
      " VALUES ('m1', 'p', 'A', 'a', 'u', 7, NULL), ('m2', 'p', 'B', 'b', 'u', 6.5, 0)");
  SQLite::Statement query(db, "SELECT * FROM vod_items ORDER BY id");
  ASSERT_TRUE(query.executeStep());
  const VodItem noTime = RowMappers::vod(query);
  EXPECT_EQ(noTime.addedAt, std::nullopt);
  EXPECT_EQ(noTime.rating, 7.0);
  ASSERT_TRUE(query.executeStep());
  const VodItem epoch = RowMappers::vod(query);
  // A stored 0 is the epoch itself, not an absent time; only NULL gives nullopt.
  EXPECT_EQ(epoch.addedAt, UtcTime(0ms));
  EXPECT_EQ(epoch.rating, 6.5);
}

TEST_F(RowMappersTest, ProfileSubtitleStyleNullIsDefaultAndBadTextFails) {
  // Rows a and b are the accepted cases, NULL and a JSON object. Rows c, d and e are text that is
  // not JSON, a JSON array, and an object whose fontScale is a string.
  db.exec(
      "INSERT INTO profiles (id, name, created_at, subtitle_style) VALUES"
      " ('a', 'A', 5, NULL), ('b', 'B', 5, '{\"fontScale\":1.5}'), ('c', 'C', 5, 'not json'),"
      " ('d', 'D', 5, '[]'), ('e', 'E', 5, '{\"fontScale\":\"big\"}')");
  SQLite::Statement query(db, "SELECT * FROM profiles ORDER BY id");
  ASSERT_TRUE(query.executeStep());
  const Profile plain = RowMappers::profile(query);
  // NULL yields the default style, here fontScale 1.0 with an outline edge; created_at 5 maps to 5
  // milliseconds.
  EXPECT_DOUBLE_EQ(plain.subtitleStyle.fontScale, 1.0);
  EXPECT_EQ(plain.subtitleStyle.edgeStyle, SubtitleEdgeStyle::outline);
  EXPECT_EQ(plain.createdAt, UtcTime(5ms));
  ASSERT_TRUE(query.executeStep());
  EXPECT_DOUBLE_EQ(RowMappers::profile(query).subtitleStyle.fontScale, 1.5);
  // The last three rows in id order, c, d and e, must each throw, and i tags the one that did not.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(query.executeStep());
    EXPECT_THROW((void)RowMappers::profile(query), RowTypeError) << i;
  }
}

TEST_F(RowMappersTest, ValuesOfTheWrongTypeFailTheMapping) {
  // Each case holds exactly one value the mapper refuses: text for catchup_days, a NULL category
  // name, an integer category id, text for start_utc, an end_utc too large to accept, a NULL
  // favorite time and a real position_seconds.
  struct Case {
    const char* sql;
    std::function<void(SQLite::Statement&)> map;
  };
  const Case cases[] = {
      {"SELECT 'c' AS id, 'p' AS playlist_id, 'n' AS name, 'u' AS stream_url, NULL AS tvg_id, NULL AS "
       "logo_url,"
       " NULL AS category_id, NULL AS category_name, NULL AS channel_number, NULL AS country, NULL AS "
       "language,"
       " 'three' AS catchup_days, NULL AS catchup_source, 0 AS timeshift_hours, NULL AS user_agent,"
       " NULL AS referrer, 0 AS hidden, 0 AS pinned",
       [](SQLite::Statement& r) { (void)RowMappers::channel(r); }},
      {"SELECT 'id' AS id, NULL AS name", [](SQLite::Statement& r) { (void)RowMappers::category(r); }},
      {"SELECT 5 AS id, 'n' AS name", [](SQLite::Statement& r) { (void)RowMappers::category(r); }},
      {"SELECT 't' AS tvg_id, 'x' AS title, 'noon' AS start_utc, 10 AS end_utc, NULL AS description,"
       " NULL AS category, NULL AS episode_label",
       [](SQLite::Statement& r) { (void)RowMappers::epgProgram(r); }},
      {"SELECT 't' AS tvg_id, 'x' AS title, 0 AS start_utc, 9000000000000000000 AS end_utc, NULL AS "
       "description,"
       " NULL AS category, NULL AS episode_label",
       [](SQLite::Statement& r) { (void)RowMappers::epgProgram(r); }},
      {"SELECT 'movie' AS content_type, 'm1' AS content_id, NULL AS added_at",
       [](SQLite::Statement& r) { (void)RowMappers::favorite(r); }},
      {"SELECT 'p' AS profile_id, 'movie' AS content_type, 'm' AS content_id, 1 AS watched_at,"
       " 1.5 AS position_seconds, 0 AS duration_seconds, 0 AS finished",
       [](SQLite::Statement& r) { (void)RowMappers::playback(r); }},
  };
  // The fixture's tables are not needed here, since every column is a literal in the SELECT.
  for (const Case& c : cases) {
    SQLite::Statement query(db, c.sql);
    ASSERT_TRUE(query.executeStep());
    EXPECT_THROW(c.map(query), RowTypeError) << c.sql;
  }
}

TEST_F(RowMappersTest, ContentReferencesFallBackToChannel) {
  // 'podcast' is no known content type, so the reference falls back to channel while keeping its
  // id.
  const Favorite f =
      mapFirst("SELECT 'podcast' AS content_type, 'x1' AS content_id, 42 AS added_at", RowMappers::favorite);
  EXPECT_EQ(f.ref, (ContentRef{ContentType::channel, "x1"}));
  EXPECT_EQ(f.addedAt, UtcTime(42ms));
  const PlaybackEntry e = mapFirst(
      "SELECT 'p' AS profile_id, 'episode' AS content_type, 'e1' AS content_id, 7 AS watched_at,"
      " 30 AS position_seconds, 60 AS duration_seconds, 1 AS finished",
      RowMappers::playback);
  EXPECT_EQ(e.ref, (ContentRef{ContentType::episode, "e1"}));
  // Progress is position over duration, so 30 / 60 = 0.5.
  EXPECT_DOUBLE_EQ(e.progress(), 0.5);
  EXPECT_TRUE(e.finished);
  // group takes the item count as an argument rather than reading it from the row.
  const CustomGroup g = mapFirst("SELECT 'g' AS id, 'Sport' AS name",
                                 [](SQLite::Statement& r) { return RowMappers::group(r, 4); });
  EXPECT_EQ(g.itemCount, 4);
}

// epochMs maps an absent time to 0. Otherwise it gives milliseconds since the epoch, keeping the
// sign for instants before it.
TEST(EpochMsTest, AbsentIsZeroAndTimesFloorToMilliseconds) {
  EXPECT_EQ(epochMs(std::nullopt), 0);
  EXPECT_EQ(epochMs(UtcTime(1ms)), 1);
  EXPECT_EQ(epochMs(UtcTime(-1500ms)), -1500);
  // The instant is a calendar day plus 20 h 15 min 2.418 s, floored to whole milliseconds before
  // conversion.
  const auto instant = std::chrono::floor<std::chrono::milliseconds>(
      std::chrono::sys_days(std::chrono::year(2024) / 3 / 1) + 20h + 15min + 2s + 418ms);
  EXPECT_EQ(epochMs(instant), 1709324102418);
}

}  // namespace
}  // namespace kelv
