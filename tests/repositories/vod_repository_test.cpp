/*
 * Exercises the VOD repository against a temporary seeded database through the VodRepository
 * interface. It covers the paging and sort orders of movies and series, stable paging over tied
 * sort keys, lookups by lists of ids, and season and episode navigation. Each test seeds its rows
 * with data.seed on top of the two playlists SetUp inserts. It then runs each returned task to
 * completion with runTask and compares the ids.
 */
#include "data/repositories/vod_repository_impl.h"
#include "support/catalogue_seed.h"
#include "support/temp_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::idsOf;
using test::runTask;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixed timestamps in milliseconds; only their order matters here, and kYesterday is the later
// one, so the movie stamped with it sorts first by default.
constexpr std::int64_t kLastYear = 1672531200000;   // 2023-01-01
constexpr std::int64_t kYesterday = 1704067200000;  // 2024-01-01

class VodRepositoryTest : public ::testing::Test {
 protected:
  // Both playlists exist before any test runs, so items seeded into either of them have a playlist
  // row.
  void SetUp() override {
    data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedPlaylist(db, {.id = "p2"});
    });
  }
  // Declared before impl, and members are built in declaration order, so the database already
  // exists when impl is built from data.db.
  test::TempDatabase data;
  VodRepositoryImpl impl{data.db};
  // Through the interface, as callers use it.
  VodRepository& repo = impl;
};

TEST_F(VodRepositoryTest, MovieSortOrdersPutMissingValuesLast) {
  data.seed([](SQLite::Database& db) {
    test::seedMovie(db, {.id = "old", .title = "d", .addedAt = kLastYear, .year = 1999, .rating = 8.5});
    test::seedMovie(db, {.id = "new", .playlistId = "p2", .title = "c", .addedAt = kYesterday, .year = 2020});
    test::seedMovie(db, {.id = "b", .title = "b", .rating = 7.0});
    test::seedMovie(db, {.id = "a", .title = "a"});
  });
  // The default order is newest addedAt first: new (kYesterday), then old (kLastYear), then the
  // two rows with no addedAt, a before b. The p2 movie is listed too, so no playlist filter
  // applies to this call.
  EXPECT_THAT(idsOf(runTask(repo.getMovies({0, 10}))), ElementsAre("new", "old", "a", "b"));
  EXPECT_THAT(idsOf(runTask(repo.getMovies({0, 10}, std::nullopt, VodSort::nameAsc))),
              ElementsAre("a", "b", "new", "old"));
  // By year: new has 2020, old has 1999, then a and b, which have no year.
  EXPECT_THAT(idsOf(runTask(repo.getMovies({0, 10}, std::nullopt, VodSort::year))),
              ElementsAre("new", "old", "a", "b"));
  // By rating: old has 8.5 and b has 7.0, then the unrated a and new, in that order.
  EXPECT_THAT(idsOf(runTask(repo.getMovies({0, 10}, std::nullopt, VodSort::rating))),
              ElementsAre("old", "b", "a", "new"));
  // The pair is offset then count: {1, 2} skips new and returns the next two rows of the default
  // order.
  EXPECT_THAT(idsOf(runTask(repo.getMovies({1, 2}))), ElementsAre("old", "a"));
}

TEST_F(VodRepositoryTest, SeriesPagesByRatingAndCategory) {
  data.seed([](SQLite::Database& db) {
    test::seedSeries(db, {.id = "none", .title = "a", .categoryId = "drama"});
    test::seedSeries(db, {.id = "seven", .title = "b", .categoryId = "drama", .rating = 7.0});
    test::seedSeries(db, {.id = "eight", .title = "c", .categoryId = "drama", .rating = 8.5});
    test::seedSeries(db, {.id = "other", .title = "d", .categoryId = "comedy", .rating = 9.0});
  });
  // The comedy series is left out despite its top rating; within drama the order is 8.5, then 7.0,
  // then the unrated series last.
  EXPECT_THAT(idsOf(runTask(repo.getSeries({0, 10}, VodSort::rating, "drama"))),
              ElementsAre("eight", "seven", "none"));
  // For both tables, the recent-order page statement with the flag set must be planned on the
  // playlist-and-category index, with both columns bound by equality. The vod_items index is named
  // with the idx_vod_ prefix and the series index with idx_series_.
  for (const char* table : {"vod_items", "series"}) {
    EXPECT_THAT(
        data.queryPlan(VodRepositoryImpl::pageSql(table, VodSort::recent, true)),
        HasSubstr("USING INDEX idx_" + std::string(table == std::string("series") ? "series" : "vod") +
                  "_playlist_cat (playlist_id=? AND category_id=?)"));
  }
}

TEST_F(VodRepositoryTest, PagesNeverRepeatOrSkipItemsWhoseSortKeysTie) {
  data.seed([](SQLite::Database& db) {
    // Ids are inserted from m29 down to m0 with one shared title and no other sort key, so only a
    // final tie-break can order them.
    for (int i = 0; i < 30; ++i) test::seedMovie(db, {.id = "m" + std::to_string(29 - i), .title = "Same"});
  });
  std::set<std::string> seen;
  // Offsets 0, 7, 14, 21 and 28 give pages of 7, 7, 7, 7 and 2 rows. A repeated id fails the
  // insert check, and a final size of 30 proves no id was skipped.
  for (int offset = 0; offset < 30; offset += 7) {
    for (const auto& m : runTask(repo.getMovies({offset, 7}))) EXPECT_TRUE(seen.insert(m.id).second) << m.id;
  }
  EXPECT_EQ(seen.size(), 30u);
}

TEST_F(VodRepositoryTest, ByIdsKeepTheGivenOrderAcrossChunks) {
  data.seed([](SQLite::Database& db) {
    test::seedMovie(db, {.id = "c"});
    test::seedSeries(db, {.id = "s"});
  });
  // Unknown ids are dropped and a repeated id yields its row again, in the order given.
  EXPECT_THAT(idsOf(runTask(repo.getMoviesByIds({"c", "a", "c"}))), ElementsAre("c", "c"));
  // The list is long enough to be looked up in chunks. Only the last id names a real series, so
  // its row must come through from the final chunk.
  std::vector<std::string> ids(33000, "missing");
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] += std::to_string(i);
  ids.back() = "s";
  EXPECT_THAT(idsOf(runTask(repo.getSeriesByIds(ids))), ElementsAre("s"));
  // An empty id list yields an empty result, and a single lookup of an unknown id gives nullopt.
  EXPECT_TRUE(runTask(repo.getMoviesByIds({})).empty());
  EXPECT_EQ(runTask(repo.getMovie("c"))->id, "c");
  EXPECT_FALSE(runTask(repo.getMovie("x")).has_value());
  EXPECT_EQ(runTask(repo.getSeriesById("s"))->id, "s");
}

TEST_F(VodRepositoryTest, SeasonsEpisodesAndTheNextEpisode) {
  data.seed([](SQLite::Database& db) {
    test::seedSeries(db, {.id = "s"});
    // Seasons and episodes are inserted out of order, and season 2 never exists.
    test::seedSeason(db, "s", 3);
    test::seedSeason(db, "s", 1);
    test::seedEpisode(db, {.id = "s3e1", .seriesId = "s", .season = 3, .episode = 1});
    test::seedEpisode(db, {.id = "s1e2", .seriesId = "s", .season = 1, .episode = 2});
    test::seedEpisode(db, {.id = "s1e1", .seriesId = "s", .season = 1, .episode = 1});
  });
  const auto seasons = runTask(repo.getSeasons("s"));
  ASSERT_EQ(seasons.size(), 2u);
  // Seasons come back sorted by number, 1 before 3.
  EXPECT_EQ(seasons[0].number, 1);
  const auto episodes = runTask(repo.getEpisodes("s"));
  EXPECT_THAT(idsOf(episodes), ElementsAre("s1e1", "s1e2", "s3e1"));
  // The next episode follows season-then-episode order and crosses from season 1 to season 3 over
  // the missing season 2; the last episode has no next one.
  EXPECT_EQ(runTask(repo.getNextEpisode(episodes[0]))->id, "s1e2");
  EXPECT_EQ(runTask(repo.getNextEpisode(episodes[1]))->id, "s3e1");
  EXPECT_FALSE(runTask(repo.getNextEpisode(episodes[2])).has_value());
  EXPECT_EQ(runTask(repo.getEpisode("s1e2"))->episodeNumber, 2);
}

}  // namespace
}  // namespace kelv
