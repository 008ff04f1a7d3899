// The live channel list and its now/next map, over a real catalogue.
#include "features/live_tv/application/live_tv_providers.h"
#include "data/datasources/local/app_database_provider.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/parental_control_controller.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// This gives wall-clock milliseconds since the epoch, the same base as the startMs and endMs of
// the seeded programmes.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The seeded catalogue has a in news, b in adult, c with no category and d hidden in news. Only a
// and b carry guide ids.
class LiveTvProvidersTest : public ::testing::Test {
 protected:
  LiveTvProvidersTest() {
    db_.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedCategory(db, {.id = "news"});
      test::seedCategory(db, {.id = "adult"});
      test::seedChannel(db, {.id = "a", .categoryId = "news", .number = 1, .tvgId = "tv.a"});
      test::seedChannel(db, {.id = "b", .categoryId = "adult", .number = 2, .tvgId = "tv.b"});
      test::seedChannel(db, {.id = "c", .number = 3});
      test::seedChannel(db, {.id = "d", .categoryId = "news", .number = 4, .hidden = true});
    });
    // The override makes every provider that reads appDatabaseProvider use the temporary database.
    container_ = std::make_unique<state::Container>(
        std::vector<state::Override>{appDatabaseProvider.overrideWithValue(db_.db)});
  }

  std::vector<std::string> listedIds() {
    std::vector<std::string> ids;
    // This runs the provider's future to completion and keeps only the ids, in the order they were
    // listed.
    for (const Channel& c : test::runTask(container_->future(liveChannelsProvider))) ids.push_back(c.id);
    return ids;
  }
  // With pin set to false the pin hash is left empty. Locked channels are assigned after copyWith
  // and replace any earlier set.
  void lock(std::set<std::string> categories, std::set<std::string> channels = {}, bool pin = true) {
    container_->notifier(parentalControlProvider).update([&](const ParentalControlSettings& s) {
      ParentalControlSettings next =
          s.copyWith({.pinHash = pin ? std::string("hash") : std::string(), .lockedCategoryIds = categories});
      next.lockedChannelIds = channels;
      return next;
    });
  }
  void activate(bool kids) {
    Profile p;
    p.id = "p";
    p.isKids = kids;
    container_->set(activeProfileProvider, std::optional<Profile>(p));
  }

  test::TempDatabase db_;
  std::unique_ptr<state::Container> container_;
};

TEST_F(LiveTvProvidersTest, ListsVisibleChannelsOfTheSelectedCategory) {
  // d is hidden, so it never appears, not even under its own news category.
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a", "b", "c"}));
  container_->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a"}));
}

TEST_F(LiveTvProvidersTest, ParentalLocksApplyWithAPinOrAKidsProfile) {
  // With a pin hash set, the adult lock removes b and the channel lock removes c.
  lock({"adult"}, {"c"});
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a"})) << "a PIN engages the lock";
  container_->set(parentalUnlockedProvider, true);
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a", "b", "c"})) << "opened with the PIN";
  // The unlocked flag is still true at this point, yet the kids profile brings the locks back.
  activate(true);
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a"})) << "a kids profile is locked whatever the PIN";

  // Without a PIN the kids profile still applies the category lock. c returns because it has no
  // category and its channel lock has been cleared.
  lock({"adult"}, {}, false);
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a", "c"}))
      << "kids without a PIN; a channel without category survives category locks";
  activate(false);
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LiveTvProvidersTest, ListsAtMostAThousandChannels) {
  db_.seed([](SQLite::Database& db) {
    // The three visible channels plus 1200 new ones make 1203, which is more than the limit, so
    // the list is cut to kLiveChannelLimit entries.
    for (int i = 0; i < 1200; ++i) test::seedChannel(db, {.id = "x" + std::to_string(i), .number = 10 + i});
  });
  EXPECT_EQ(listedIds().size(), static_cast<std::size_t>(kLiveChannelLimit));
}

TEST_F(LiveTvProvidersTest, NowNextCoversTheListedGuideIds) {
  const std::int64_t now = nowMs();
  db_.seed([now](SQLite::Database& db) {
    // Each programme runs from one minute before now to one minute after it, so both count as the
    // current programme.
    test::seedProgram(db, {.tvgId = "tv.a", .startMs = now - 60000, .endMs = now + 60000, .title = "Now A"});
    test::seedProgram(db, {.tvgId = "tv.b", .startMs = now - 60000, .endMs = now + 60000, .title = "Now B"});
  });
  auto guide = test::runTask(container_->future(liveNowNextProvider));
  // Among the listed channels only a and b have guide ids, and c has none, so the map holds two
  // entries.
  ASSERT_EQ(guide.size(), 2u);
  EXPECT_EQ(guide["tv.a"].now->title, "Now A");

  container_->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
  guide = test::runTask(container_->future(liveNowNextProvider));
  // The news list holds only a, so only tv.a is left.
  EXPECT_EQ(guide.size(), 1u) << "recomputed for the new list";

  container_->set(selectedLiveCategoryProvider, std::optional<std::string>("none-such"));
  // A category that matches nothing lists no channels, and so the guide map is empty.
  EXPECT_TRUE(test::runTask(container_->future(liveNowNextProvider)).empty());
}

}  // namespace
}  // namespace kelv
