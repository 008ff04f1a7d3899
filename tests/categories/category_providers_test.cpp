// The category browse data and preferences over a real catalogue.
#include "features/categories/application/category_providers.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/repositories/library_repository_impl.h"
#include "features/categories/application/category_preferences.h"
#include "features/categories/application/live_categories.h"
#include "features/categories/application/special_channel_ids.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/settings/application/parental_control_controller.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

std::vector<std::string> idsOf(const std::vector<ContentCategory>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.id);
  return out;
}

using Ids = std::vector<std::string>;

// Three live categories sorted a, b, c, one VOD category, and channels x in a, y in b and z with
// no category; each test gets its own temporary database, overridden into a fresh container.
class CategoryProvidersTest : public ::testing::Test {
 protected:
  CategoryProvidersTest() {
    db_.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
      test::seedCategory(db, {.id = "a", .name = "Alpha", .sortIndex = 1});
      test::seedCategory(db, {.id = "b", .name = "Beta", .sortIndex = 2});
      test::seedCategory(db, {.id = "c", .name = "Gamma", .sortIndex = 3});
      test::seedCategory(db, {.id = "m", .kind = "vod", .name = "Films"});
      test::seedChannel(db, {.id = "x", .categoryId = "a"});
      test::seedChannel(db, {.id = "y", .categoryId = "b"});
      test::seedChannel(db, {.id = "z"});
    });
    container_ = std::make_unique<state::Container>(
        std::vector<state::Override>{appDatabaseProvider.overrideWithValue(db_.db)});
  }

  // Awaits the browse data for one kind, live unless asked otherwise.
  CategoryBrowse browse(CategoryKind kind = CategoryKind::live) {
    return test::runTask(container_->future(categoryBrowseProvider(kind)));
  }
  CategoryPreferences& prefs() { return *container_->read(categoryPreferencesProvider); }
  // Makes "me" the active profile; the tests show preferences and specials only take effect once a
  // profile is active.
  void activate() {
    Profile p;
    p.id = "me";
    container_->set(activeProfileProvider, std::optional<Profile>(p));
  }

  test::TempDatabase db_;
  std::unique_ptr<state::Container> container_;
};

TEST_F(CategoryProvidersTest, WithoutProfileShowsProviderOrderAndIgnoresPreferences) {
  auto b = browse();
  EXPECT_EQ(idsOf(b.visible), (Ids{"a", "b", "c"}));
  EXPECT_TRUE(b.hidden.empty());
  EXPECT_TRUE(b.specials.empty());
  // z has no category but still adds to the total of three channels.
  EXPECT_EQ(b.totalCount, 3) << "items without a category count too";
  // Preferences written with no active profile leave the browse order unchanged.
  test::runTask(prefs().hide(CategoryKind::live, "a"));
  test::runTask(prefs().setSortMode(CategoryKind::live, CategorySortMode::alphabetical));
  EXPECT_EQ(idsOf(browse().visible), (Ids{"a", "b", "c"}));
}

TEST_F(CategoryProvidersTest, HidingRestoringAndReorderingRecompute) {
  activate();
  // An active profile brings the favourites entry even before anything is hearted.
  ASSERT_EQ(browse().specials.size(), 1u) << "the favourites entry";

  test::runTask(prefs().hide(CategoryKind::live, "b"));
  auto b = browse();
  EXPECT_EQ(idsOf(b.visible), (Ids{"a", "c"}));
  EXPECT_EQ(idsOf(b.hidden), (Ids{"b"}));
  EXPECT_EQ(b.totalCount, 3) << "hidden categories still count";

  // Saving an order switches the sort mode to custom, so the visible list follows it.
  test::runTask(prefs().saveOrder(CategoryKind::live, {"c", "a"}));
  b = browse();
  EXPECT_EQ(b.sortMode, CategorySortMode::custom);
  EXPECT_EQ(idsOf(b.visible), (Ids{"c", "a"}));

  // The restored b is not in the saved order, so it goes after c and a.
  test::runTask(prefs().restore(CategoryKind::live, "b"));
  EXPECT_EQ(idsOf(browse().visible), (Ids{"c", "a", "b"})) << "restored unordered ids come last";

  test::runTask(prefs().hide(CategoryKind::live, "a"));
  test::runTask(prefs().hide(CategoryKind::live, "c"));
  test::runTask(prefs().restoreAll(CategoryKind::live));
  EXPECT_EQ(browse().hidden.size(), 0u);

  // The VOD kind shows its own category untouched by the live hides, order and restores.
  EXPECT_EQ(idsOf(browse(CategoryKind::vod).visible), (Ids{"m"})) << "kinds keep separate preferences";
}

// Settings stored before a lock named its kind and playlist lock single
// channels and bare live category ids: the counts leave them out as the
// lists do.
TEST_F(CategoryProvidersTest, CountsLeaveOutWhatOlderLockSettingsHide) {
  // The older form locks channel x and bare category id b; after the update, a's only channel is
  // locked so a counts 0, b disappears from the counts, and only uncategorised z is left in the
  // total.
  ParentalControlSettings older;
  older.pinHash = hashPin("1234");
  older.lockedChannelIds = {"x"};
  older.lockedCategoryIds = {"b"};
  test::runTask(container_->notifier(parentalControlProvider).update([older](const ParentalControlSettings&) {
    return older;
  }));
  const auto b = browse();
  EXPECT_EQ(b.counts, (std::map<std::string, std::int64_t>{{"", 1}, {"a", 0}}));
  EXPECT_EQ(b.totalCount, 1);
}

// Each counts what its list shows: a group's movies are not on Live TV.
TEST_F(CategoryProvidersTest, SpecialEntriesCountTheChannelsTheyList) {
  activate();
  // Over the same database, with a clock a second further on each call: the
  // favourites get distinct added times.
  UtcTime now = utcNow();
  // The repository shares the database but counts time forward a second per call, so x, added
  // after y, is the newer favourite.
  const auto library =
      std::make_shared<LibraryRepositoryImpl>(db_.db, [&now] { return now += std::chrono::seconds(1); });
  test::runTask(library->addFavorite("me", {ContentType::channel, "y"}));
  test::runTask(library->addFavorite("me", {ContentType::channel, "x"}));
  const auto group = test::runTask(library->createGroup("me", "Mixed"));
  // The group holds two movies and one channel, but its special entry counts only the channel z.
  test::runTask(library->addToGroup(group.id, {ContentType::movie, "m1"}));
  test::runTask(library->addToGroup(group.id, {ContentType::movie, "m2"}));
  test::runTask(library->addToGroup(group.id, {ContentType::channel, "z"}));
  // These writes bypassed the container, so its cached favourite channel ids are dropped to make
  // the next browse see them.
  container_->invalidate(favoriteChannelIdsProvider);

  const auto b = browse();
  ASSERT_EQ(b.specials.size(), 2u);
  EXPECT_EQ(b.specials[0].id, std::string("special:favorites"));
  EXPECT_EQ(b.specials[0].count, 2);
  EXPECT_EQ(b.specials[1].name, "Mixed");
  EXPECT_EQ(b.specials[1].count, 1);

  // Favourites resolve newest first; a group resolves to its channels; a plain category id is not
  // special and gives nullopt; a bare "group:" gives an empty list.
  const auto favourites =
      test::runTask(resolveSpecialChannelIds(*container_, std::string("special:favorites")));
  EXPECT_EQ(favourites, (std::optional<Ids>(Ids{"x", "y"}))) << "newest first";
  const auto grouped = test::runTask(resolveSpecialChannelIds(*container_, "group:" + group.id));
  EXPECT_EQ(grouped, (std::optional<Ids>(Ids{"z"})));
  EXPECT_EQ(test::runTask(resolveSpecialChannelIds(*container_, std::string("a"))), std::nullopt);
  EXPECT_EQ(test::runTask(resolveSpecialChannelIds(*container_, std::string("group:"))),
            (std::optional<Ids>(Ids{})));

  // With no active profile, favourites resolve to an empty list rather than nullopt, and the
  // favourite id list is empty too.
  container_->set(activeProfileProvider, std::optional<Profile>());
  EXPECT_EQ(test::runTask(resolveSpecialChannelIds(*container_, std::string("special:favorites"))),
            (std::optional<Ids>(Ids{})));
  EXPECT_TRUE(test::runTask(container_->future(favoriteChannelIdsProvider)).empty());
}

}  // namespace
}  // namespace kelv
