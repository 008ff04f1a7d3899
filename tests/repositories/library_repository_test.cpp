/*
 * Checks the library repository (favourites, playback history, custom groups and recent searches)
 * against a temporary database seeded with profiles u1 and u2. The fixture injects a clock that
 * returns one millisecond more on each call, starting at 1001, so tests can predict stored
 * timestamps and newest-first order. Calls go through the LibraryRepository interface and are
 * awaited with runTask. Some tests also read tables directly or compare query plans to check that
 * indexes are used.
 */
#include "data/repositories/library_repository_impl.h"
#include "support/catalogue_seed.h"
#include "support/temp_database.h"

#include <SQLiteCpp/Exception.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::runTask;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

UtcTime ms(std::int64_t value) { return UtcTime(std::chrono::milliseconds(value)); }

ContentRef movie(std::string id) { return {ContentType::movie, std::move(id)}; }

class LibraryRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.seed([](SQLite::Database& db) {
      test::seedProfile(db, "u1");
      test::seedProfile(db, "u2");
    });
  }
  // Builds a u1 entry whose watched time comes from the argument rather than the injected clock,
  // which keeps the ordering in each test explicit.
  PlaybackEntry entry(ContentRef ref, std::int64_t watchedAt, std::int64_t position, bool finished = false) {
    return {"u1", std::move(ref), ms(watchedAt), position, 100, finished};
  }

  test::TempDatabase data;
  // The lambda increments before reading, so the first stamp taken is 1001.
  std::int64_t clock = 1000;
  // Each stamp one millisecond after the previous one.
  LibraryRepositoryImpl impl{data.db, [this] { return ms(++clock); }};
  // Through the interface, as callers use it.
  LibraryRepository& repo = impl;
};

TEST_F(LibraryRepositoryTest, FavouritesKeepTheFirstAddedTimeAndListNewestFirst) {
  runTask(repo.addFavorite("u1", movie("m1")));
  runTask(repo.addFavorite("u1", {ContentType::channel, "c1"}));
  // The second add of m1 creates no row and moves no time: m1 keeps 1001, the first stamp, and c1,
  // stamped 1002, lists first.
  runTask(repo.addFavorite("u1", movie("m1")));
  const auto all = runTask(repo.getFavorites("u1"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].ref, (ContentRef{ContentType::channel, "c1"}));
  EXPECT_EQ(all[1].addedAt, ms(1001));
  ASSERT_EQ(runTask(repo.getFavorites("u1", ContentType::movie)).size(), 1u);
  EXPECT_TRUE(runTask(repo.isFavorite("u1", movie("m1"))));
  EXPECT_FALSE(runTask(repo.isFavorite("u2", movie("m1"))));
  runTask(repo.removeFavorite("u1", movie("m1")));
  EXPECT_FALSE(runTask(repo.isFavorite("u1", movie("m1"))));
}

TEST_F(LibraryRepositoryTest, WritesForAnUnknownProfileFail) {
  // Profile ghost was never seeded, and each of these writes raises SQLite::Exception instead of
  // completing.
  EXPECT_THROW(runTask(repo.addFavorite("ghost", movie("m1"))), SQLite::Exception);
  EXPECT_THROW(runTask(repo.savePlayback({"ghost", movie("m1"), ms(1), 1, 2, false})), SQLite::Exception);
  EXPECT_THROW(runTask(repo.createGroup("ghost", "G")), SQLite::Exception);
}

TEST_F(LibraryRepositoryTest, SavingPlaybackTwiceKeepsOneRowWithTheSecondValues) {
  runTask(repo.savePlayback(entry(movie("m1"), 10, 30)));
  // Same profile and content as the first save, so the single row takes this call's time, position
  // and finished flag.
  runTask(repo.savePlayback(entry(movie("m1"), 20, 95, true)));
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM playback_entries"), 1);
  const auto saved = runTask(repo.getEntry("u1", movie("m1")));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->watchedAt, ms(20));
  EXPECT_EQ(saved->positionSeconds, 95);
  EXPECT_TRUE(saved->finished);
  EXPECT_FALSE(runTask(repo.getEntry("u1", movie("m2"))).has_value());
}

TEST_F(LibraryRepositoryTest, ContinueWatchingTakesStartedUnfinishedNonChannelsNewestFirst) {
  // These three are excluded for different reasons: zero position, finished, and channel type.
  // They are also newer than every episode, so the cap of 20 falls on the episodes alone.
  runTask(repo.savePlayback(entry(movie("zero"), 500, 0)));
  runTask(repo.savePlayback(entry(movie("done"), 501, 50, true)));
  runTask(repo.savePlayback(entry({ContentType::channel, "live"}, 502, 50)));
  for (int i = 0; i < 21; ++i) {
    // Episodes e0 to e20 at times 100 to 120. The oldest, e0, is the one the limit of 20 drops.
    runTask(repo.savePlayback(entry({ContentType::episode, "e" + std::to_string(i)}, 100 + i, 10)));
  }
  const auto list = runTask(repo.getContinueWatching("u1"));
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front().ref.contentId, "e20");
  EXPECT_EQ(list.back().ref.contentId, "e1") << "the 21st by recency is left out";
  // The plan must search idx_playback_recent by profile and must need no TEMP B-TREE, meaning
  // SQLite does not sort the rows separately.
  EXPECT_THAT(data.queryPlan(LibraryRepositoryImpl::kContinueWatchingSql),
              HasSubstr("SEARCH playback_entries USING INDEX idx_playback_recent (profile_id=?)"));
  EXPECT_THAT(data.queryPlan(LibraryRepositoryImpl::kContinueWatchingSql), Not(HasSubstr("TEMP B-TREE")));

  // History applies none of the continue-watching filters, so the channel entry live at 502 comes
  // first.
  const auto history = runTask(repo.getHistory("u1", 3));
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].ref.contentId, "live");
  EXPECT_TRUE(runTask(repo.getHistory("u2", 10)).empty());
}

TEST_F(LibraryRepositoryTest, GroupsAppendAtTheEndAndCountTheirItems) {
  const auto first = runTask(repo.createGroup("u1", "First"));
  runTask(repo.createGroup("u1", "Second"));
  runTask(repo.deleteGroup(first.id));
  const auto third = runTask(repo.createGroup("u1", "Third"));
  EXPECT_EQ(third.itemCount, 0);
  EXPECT_EQ(third.id.size(), 36u);
  // First was deleted before Third was created, yet Third's sort_index is 2 rather than 1, so the
  // new index follows the last one in use rather than the number of groups left. The 36-character
  // id matches a textual UUID.
  EXPECT_EQ(data.count("SELECT sort_index FROM custom_groups WHERE name = 'Third'"), 2);

  runTask(repo.addToGroup(third.id, movie("a")));
  runTask(repo.addToGroup(third.id, movie("b")));
  // Adding a again leaves a single entry, and items keep their insertion order.
  runTask(repo.addToGroup(third.id, movie("a")));
  runTask(repo.addToGroup(third.id, {ContentType::series, "c"}));
  runTask(repo.removeFromGroup(third.id, movie("b")));
  EXPECT_THAT(runTask(repo.getGroupItems(third.id)),
              ElementsAre(movie("a"), ContentRef{ContentType::series, "c"}));

  runTask(repo.renameGroup(third.id, "Renamed"));
  const auto groups = runTask(repo.getGroups("u1"));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "Second");
  EXPECT_EQ(groups[1].name, "Renamed");
  EXPECT_EQ(groups[1].itemCount, 2);

  runTask(repo.deleteGroup(third.id));
  // Deleting the group also removes its items.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM custom_group_items"), 0);
}

TEST_F(LibraryRepositoryTest, RecentSearchesKeepTheNewest25AndShow10) {
  // 26 searches leave 25 rows, and the oldest, q0, is the one pruned.
  for (int i = 0; i < 26; ++i) runTask(repo.addRecentSearch("u1", "q" + std::to_string(i)));
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM recent_searches WHERE profile_id = 'u1'"), 25);
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM recent_searches WHERE query = 'q0'"), 0);
  runTask(repo.addRecentSearch("u1", "q3"));
  // Re-adding q3 and then Q3 leaves a single entry spelled as last typed, which lists first.
  runTask(repo.addRecentSearch("u1", "Q3"));
  const auto shown = runTask(repo.getRecentSearches("u1"));
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[0], "Q3") << "one entry per search, as last typed";
  EXPECT_EQ(shown[1], "q25");
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM recent_searches WHERE profile_id = 'u1'"), 24);
  EXPECT_TRUE(runTask(repo.getRecentSearches("u2")).empty());
}

TEST_F(LibraryRepositoryTest, RecentSearchesDifferingOnlyInCaseAreOneInAnyScript) {
  // Spellings stored before they were merged still show once, newest first.
  data.seed([](SQLite::Database& db) {
    db.exec(
        "INSERT INTO recent_searches (profile_id, query, searched_at) VALUES "
        "('u1', 'Новости', 3), ('u1', 'НОВОСТИ', 2), ('u1', 'sport', 1)");
  });
  // Before any add, the two stored Cyrillic spellings show once, as the newer row, so case
  // matching has to work beyond ASCII.
  EXPECT_EQ(runTask(repo.getRecentSearches("u1")), (std::vector<std::string>{"Новости", "sport"}));
  // Adding a third spelling replaces both stored rows, leaving two in total.
  runTask(repo.addRecentSearch("u1", "новости"));
  EXPECT_EQ(runTask(repo.getRecentSearches("u1")), (std::vector<std::string>{"новости", "sport"}));
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM recent_searches WHERE profile_id = 'u1'"), 2);
}

}  // namespace
}  // namespace kelv
