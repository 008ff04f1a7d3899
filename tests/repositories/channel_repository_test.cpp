/*
 * Tests the channel repository against a temporary SQLite database seeded with catalogue rows:
 * paging and ordering of channels, category filtering and its query plan, a profile's manual
 * order, lookups by id and number, category lists and counts, and per-profile category preferences
 * kept in the sort_orders table. SetUp gives every test playlists p1 and p2 and profile u1; each
 * test adds its own rows with seedChannels or data.seed and calls the repository through its
 * ChannelRepository interface, running each asynchronous call with runTask. The pure helper
 * applyManualOrder is tested on its own.
 */
#include "core/logging/app_logger.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/channel_repository_impl.h"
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

class ChannelRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedPlaylist(db, {.id = "p2"});
      test::seedProfile(db, "u1");
    });
  }
  void seedChannels(std::vector<test::ChannelSeed> seeds) {
    data.seed([seeds](SQLite::Database& db) {
      for (const auto& s : seeds) test::seedChannel(db, s);
    });
  }

  test::TempDatabase data;
  ChannelRepositoryImpl impl{data.db};
  // Through the interface, as callers use it.
  ChannelRepository& repo = impl;
};

// Expected order: pinned channels first by number (two, then five), then numbered ones (one, from
// p2), then unnumbered ones by name (none); hidden is left out.
TEST_F(ChannelRepositoryTest, PagesListPinnedThenNumberedThenNameAcrossPlaylists) {
  seedChannels({{.id = "none", .name = "A"},
                {.id = "one", .playlistId = "p2", .number = 1},
                {.id = "five", .number = 5, .pinned = true},
                {.id = "two", .number = 2, .pinned = true},
                {.id = "hidden", .number = 0, .hidden = true}});
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 10}))), ElementsAre("two", "five", "one", "none"));
  // Page {1, 2} skips one row of that same order and takes two: five and one.
  EXPECT_THAT(idsOf(runTask(repo.getChannels({1, 2}))), ElementsAre("five", "one"));
}

TEST_F(ChannelRepositoryTest, PagesNeverRepeatOrSkipChannelsWhoseSortKeysTie) {
  std::vector<test::ChannelSeed> seeds;
  // All 25 channels tie on name and number, and are inserted as c24 down to c0.
  for (int i = 0; i < 25; ++i)
    seeds.push_back({.id = "c" + std::to_string(24 - i), .name = "Same", .number = 7});
  seedChannels(seeds);
  std::set<std::string> seen;
  // Pages of 4 at offsets 0 to 24 cover the 25 rows in seven pages; a repeated id fails the insert
  // check, and a skipped one leaves the set short of 25.
  for (int offset = 0; offset < 25; offset += 4) {
    for (const auto& c : runTask(repo.getChannels({offset, 4})))
      EXPECT_TRUE(seen.insert(c.id).second) << c.id;
  }
  EXPECT_EQ(seen.size(), 25u);
}

TEST_F(ChannelRepositoryTest, CategoryPageFiltersAndSearchesTheIndex) {
  seedChannels({{.id = "a", .categoryId = "news"},
                {.id = "b", .categoryId = "sport"},
                {.id = "c", .playlistId = "p2", .categoryId = "news"}});
  // News channels come from both playlists.
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 10}, "news"))), ElementsAre("a", "c"));
  // The plan for the category page query must search the composite playlist and category index
  // rather than scan the table.
  EXPECT_THAT(
      data.queryPlan(ChannelRepositoryImpl::channelPageSql(true)),
      HasSubstr("SEARCH channels USING INDEX idx_channels_playlist_cat (playlist_id=? AND category_id=?)"));
}

TEST_F(ChannelRepositoryTest, ProfileManualOrderRearrangesThePageOnly) {
  seedChannels({{.id = "a", .categoryId = "news", .number = 1},
                {.id = "b", .categoryId = "news", .number = 2},
                {.id = "c", .categoryId = "news", .number = 3},
                {.id = "d", .number = 4}});
  // A profile's manual order is a JSON array of ids in sort_orders under a scope: one row for the
  // news category and one for all channels.
  data.seed([](SQLite::Database& db) {
    sql::execute(db, "INSERT INTO sort_orders VALUES ('u1', 'channels:*:news', '[\"c\",\"a\"]')");
    sql::execute(db, "INSERT INTO sort_orders VALUES ('u1', 'channels:*:*', '[\"d\"]')");
  });
  // In news, c and a come first as listed, then b in its usual place.
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 10}, "news", "u1"))), ElementsAre("c", "a", "b"));
  // The first page of two holds a and b by number; d, listed in the order but not on that page, is
  // not pulled in.
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 2}, std::nullopt, "u1"))), ElementsAre("a", "b"));
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 10}, std::nullopt, "u1"))), ElementsAre("d", "a", "b", "c"));
  // Another profile's orders do not apply, so the default order stands.
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 10}, "news", "someone-else"))), ElementsAre("a", "b", "c"));
}

TEST(ApplyManualOrderTest, ListedItemsFirstThenTheRestInGivenOrder) {
  const auto id = [](const std::string& s) -> const std::string& { return s; };
  const std::vector<std::string> items{"a", "b", "c", "d"};
  // Listed ids come first in list order, the unknown x is ignored, and the unlisted a and c follow
  // in their original order.
  EXPECT_THAT(ChannelRepositoryImpl::applyManualOrder(items, {"d", "x", "b"}, id),
              ElementsAre("d", "b", "a", "c"));
  // An id listed twice counts at its last place.
  EXPECT_THAT(ChannelRepositoryImpl::applyManualOrder(items, {"c", "a", "c"}, id),
              ElementsAre("a", "c", "b", "d"));
  EXPECT_THAT(ChannelRepositoryImpl::applyManualOrder(items, {}, id), ElementsAre("a", "b", "c", "d"));
}

TEST_F(ChannelRepositoryTest, ByIdsKeepsTheGivenOrderIncludingHiddenAndRepeats) {
  seedChannels({{.id = "a"}, {.id = "b", .hidden = true}});
  // Missing x is dropped, and hidden b is returned twice because it is asked for twice.
  EXPECT_THAT(idsOf(runTask(repo.getChannelsByIds({"b", "x", "a", "b"}))), ElementsAre("b", "a", "b"));
  EXPECT_TRUE(runTask(repo.getChannelsByIds({})).empty());
}

TEST_F(ChannelRepositoryTest, ByIdsHandlesMoreIdsThanSqliteBindsInOneStatement) {
  seedChannels({{.id = "first"}, {.id = "edge"}, {.id = "last"}});
  std::vector<std::string> ids;
  // 40000 ids, mostly unknown, with known ones placed first, 400th, 401st and last; results must
  // keep request order right through.
  for (int i = 0; i < 40000; ++i) ids.push_back("missing" + std::to_string(i));
  ids[0] = "last";
  ids[399] = "edge";
  ids[400] = "first";
  ids[39999] = "edge";
  EXPECT_THAT(idsOf(runTask(repo.getChannelsByIds(ids))), ElementsAre("last", "edge", "first", "edge"));
}

TEST_F(ChannelRepositoryTest, ByNumberFindsHiddenChannels) {
  seedChannels({{.id = "a", .number = 3, .hidden = true}});
  // A hidden channel is still found by its number; an unused number gives nullopt.
  ASSERT_TRUE(runTask(repo.getByNumber(3)).has_value());
  EXPECT_EQ(runTask(repo.getByNumber(3))->id, "a");
  EXPECT_FALSE(runTask(repo.getByNumber(4)).has_value());
}

TEST_F(ChannelRepositoryTest, CategoriesAndCounts) {
  data.seed([](SQLite::Database& db) {
    test::seedCategory(db, {.id = "z", .name = "Zeta", .sortIndex = 0});
    test::seedCategory(db, {.id = "n", .name = "Null"});
    test::seedCategory(db, {.id = "y", .name = "Yankee", .sortIndex = 1});
    test::seedCategory(db, {.id = "m", .kind = "vod", .name = "Movies"});
    test::seedMovie(db, {.id = "m1", .categoryId = "m"});
    test::seedMovie(db, {.id = "m2"});
  });
  seedChannels({{.id = "a", .categoryId = "z"}, {.id = "b", .categoryId = "z", .hidden = true}, {.id = "c"}});
  // Live categories sort by sortIndex with the one lacking an index last; the vod category m is
  // excluded.
  const auto live = runTask(repo.getCategories(CategoryKind::live));
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[0].id, "z");
  EXPECT_EQ(live[1].id, "y");
  EXPECT_EQ(live[2].name, "Null");
  // Counts are keyed by category id: hidden b is not counted, and c, with no category, counts
  // under the empty key.
  EXPECT_EQ(runTask(repo.countByCategory(CategoryKind::live)),
            (std::map<std::string, std::int64_t>{{"", 1}, {"z", 1}}));
  // Movies count the same way, m1 under m and m2 under the empty key; nothing is seeded for
  // series, so its map is empty.
  EXPECT_EQ(runTask(repo.countByCategory(CategoryKind::vod)),
            (std::map<std::string, std::int64_t>{{"", 1}, {"m", 1}}));
  EXPECT_TRUE(runTask(repo.countByCategory(CategoryKind::series)).empty());
  // One playlist's categories, as the parental lock names them.
  EXPECT_EQ(runTask(repo.countInCategories(CategoryKind::live, {{"p1", "z"}, {"p2", "z"}, {"p1", "m"}})),
            (std::vector<std::int64_t>{1, 0, 0}));
  // countInCategories gives one count per (playlist, category) pair in the order asked: a, seeded
  // without a playlist, counts under (p1, z), p2 has none there, the vod category m holds no live
  // channels, and m1 counts under (p1, m).
  EXPECT_EQ(runTask(repo.countInCategories(CategoryKind::vod, {{"p1", "m"}})),
            (std::vector<std::int64_t>{1}));
}

TEST_F(ChannelRepositoryTest, CategoryPreferencesArePerProfileAndKind) {
  // The second save replaces the first list rather than merging with it.
  runTask(repo.saveCategoryOrder("u1", CategoryKind::live, {"b", "a"}));
  runTask(repo.saveCategoryOrder("u1", CategoryKind::live, {"c", "b", "a"}));
  EXPECT_THAT(runTask(repo.getCategoryOrder("u1", CategoryKind::live)), ElementsAre("c", "b", "a"));
  // Orders are kept per profile and per kind, so u1's vod order and u2's live order stay empty.
  EXPECT_TRUE(runTask(repo.getCategoryOrder("u1", CategoryKind::vod)).empty());
  EXPECT_TRUE(runTask(repo.getCategoryOrder("u2", CategoryKind::live)).empty());

  runTask(repo.saveHiddenCategories("u1", CategoryKind::vod, {"x", "y"}));
  EXPECT_EQ(runTask(repo.getHiddenCategories("u1", CategoryKind::vod)), (std::set<std::string>{"x", "y"}));
  // Saving an empty hidden set keeps a row holding an empty JSON array, which reads back as empty.
  runTask(repo.saveHiddenCategories("u1", CategoryKind::vod, {}));
  EXPECT_EQ(data.db->db()
                .execAndGet("SELECT ordered_ids FROM sort_orders WHERE scope = 'hidden-categories:vod'")
                .getString(),
            "[]");
  EXPECT_TRUE(runTask(repo.getHiddenCategories("u1", CategoryKind::vod)).empty());

  // With nothing stored the mode is provider; a saved mode is stored as a one-element JSON array
  // of its name.
  EXPECT_EQ(runTask(repo.getCategorySortMode("u1", CategoryKind::series)), CategorySortMode::provider);
  runTask(repo.saveCategorySortMode("u1", CategoryKind::series, CategorySortMode::alphabetical));
  EXPECT_EQ(runTask(repo.getCategorySortMode("u1", CategoryKind::series)), CategorySortMode::alphabetical);
  EXPECT_EQ(data.db->db()
                .execAndGet("SELECT ordered_ids FROM sort_orders WHERE scope = 'category-sort:series'")
                .getString(),
            "[\"alphabetical\"]");
}

TEST_F(ChannelRepositoryTest, DamagedStoredListsReadAsNoPreference) {
  data.seed([](SQLite::Database& db) {
    // Each row is damaged differently: an unknown sort mode, text that is not JSON, an object in
    // place of an array, and an array with a number among its ids.
    sql::execute(db, "INSERT INTO sort_orders VALUES ('u1', 'category-sort:live', '[\"sideways\"]')");
    sql::execute(db, "INSERT INTO sort_orders VALUES ('u1', 'categories:live', 'not json')");
    sql::execute(db, "INSERT INTO sort_orders VALUES ('u1', 'categories:vod', '{\"a\":1}')");
    sql::execute(db, "INSERT INTO sort_orders VALUES ('u1', 'channels:*:*', '[\"b\", 3, \"a\"]')");
  });
  seedChannels({{.id = "a", .number = 1}, {.id = "b", .number = 2}});
  // The log is cleared first so only errors from these reads are counted.
  AppLogger::instance().clear();
  EXPECT_EQ(runTask(repo.getCategorySortMode("u1", CategoryKind::live)), CategorySortMode::provider);
  EXPECT_TRUE(runTask(repo.getCategoryOrder("u1", CategoryKind::live)).empty());
  EXPECT_TRUE(runTask(repo.getCategoryOrder("u1", CategoryKind::vod)).empty());
  // b still comes before a against their numbers, so the string ids of the mixed list are applied.
  EXPECT_THAT(idsOf(runTask(repo.getChannels({0, 10}, std::nullopt, "u1"))), ElementsAre("b", "a"));
  EXPECT_EQ(AppLogger::instance().recentErrors().size(), 3u) << "each damaged list is reported";
}

TEST_F(ChannelRepositoryTest, HideAndPinChangeTheListUntilReimport) {
  seedChannels({{.id = "a", .number = 1}, {.id = "b", .number = 2}});
  runTask(repo.setPinned("b", true));
  runTask(repo.setHidden("a", true));
  // setHidden on an unknown id completes without error.
  runTask(repo.setHidden("unknown", true));
  const auto list = runTask(repo.getChannels({0, 10}));
  // Hidden a drops out, leaving only b, which reads back pinned until it is unpinned.
  ASSERT_THAT(idsOf(list), ElementsAre("b"));
  EXPECT_TRUE(list[0].pinned);
  runTask(repo.setPinned("b", false));
  EXPECT_FALSE(runTask(repo.getChannels({0, 10}))[0].pinned);
}

}  // namespace
}  // namespace kelv
