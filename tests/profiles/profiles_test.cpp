/*
 * Tests the profiles application layer against a temporary SQLite database: PIN hashing, the
 * controller's create, update and delete, selecting a profile through ProfileSession, and
 * restoring the last profile at start. The ProfilesTest fixture builds a state container whose
 * database provider is overridden with the test's own database, so the controller, settings and
 * active-profile providers all read and write that one database. Asynchronous controller and
 * session calls are run to completion with runTask before their results are checked.
 */
#include "app/providers.h"
#include "app/providers_stores.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profile_session.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/settings/application/settings_controller.h"
#include "support/temp_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::runTask;

// The expected digests fix the exact bytes that are hashed: trailing spaces, spaces only and
// non-ASCII input are hashed as given, never trimmed.
TEST(HashPinTest, Sha256OfThePrefixedPinAsTyped) {
  // The last PIN literal is split after its escapes because a hex escape takes every following hex
  // digit, so the 1 would otherwise join the second escape.
  const std::pair<const char*, const char*> cases[] = {
      {"1234", "163d09d45e0c8108095d055a1b91163cba3cb9b01544da489e4bf104783d3ffb"},
      {"1234 ", "44a382884dd50bd440221d5803d14ed64661413c074fb4dd71910737ca57a068"},
      {"   ", "3abd8655c7e5d09bff83d8cb477be3305b5fbdca51d7aeda89c6a5927957a332"},
      {"\xC3\xBC"
       "1",
       "d9e06f795815d369aaa453505551f4b3fefcfcf6307f30321bc977ab75fba4d0"},
  };
  for (const auto& [pin, hash] : cases) EXPECT_EQ(hashPin(pin), hash) << pin;
}

class ProfilesTest : public ::testing::Test {
 protected:
  test::TempDatabase data;
  state::Container container{{appDatabaseProvider.overrideWithValue(data.db)}};

  ProfilesController& controller() { return container.notifier(profilesProvider); }
  std::vector<Profile> list() { return runTask(controller().profiles()); }
  std::string activeId() { return container.read(activeProfileIdProvider); }
};

TEST_F(ProfilesTest, CreateTrimsTheNameHashesThePinAndReloadsTheList) {
  EXPECT_TRUE(list().empty());
  // "  Ann  " is stored as "Ann", an empty PIN counts as none, while a PIN of one space is hashed.
  const Profile plain = runTask(controller().createProfile("  Ann  ", 12));
  const Profile kid = runTask(controller().createProfile("Ann", 1, {.isKids = true, .pin = ""}));
  const Profile locked = runTask(controller().createProfile("Bob", 2, {.pin = " "}));

  EXPECT_EQ(plain.name, "Ann");
  EXPECT_EQ(plain.avatarIndex, 12);
  EXPECT_FALSE(plain.pinHash.has_value());
  EXPECT_FALSE(kid.pinHash.has_value()) << "an empty PIN is no PIN";
  EXPECT_TRUE(kid.isKids);
  EXPECT_EQ(locked.pinHash, hashPin(" ")) << "a PIN of spaces is a PIN";
  EXPECT_NE(plain.id, kid.id);
  // Each generated id is a distinct 36-character string.
  EXPECT_EQ(plain.id.size(), 36u);

  const auto stored = list();
  ASSERT_EQ(stored.size(), 3u);
  // The list comes back in creation order, plain first and locked last, with createdAt filled in.
  EXPECT_EQ(stored[0].id, plain.id);
  EXPECT_EQ(stored[2].id, locked.id);
  EXPECT_TRUE(stored[0].createdAt.has_value());
  EXPECT_EQ(activeId(), "") << "creating does not select";
}

TEST_F(ProfilesTest, UpdateStoresAndReloads) {
  Profile p = runTask(controller().createProfile("Ann", 0));
  p.name = "Anna";
  // A nested field, the subtitle style's font scale, must survive the round trip as well as the
  // name.
  p.subtitleStyle.fontScale = 2.0;
  runTask(controller().updateProfile(p));
  ASSERT_EQ(list().size(), 1u);
  EXPECT_EQ(list()[0].name, "Anna");
  EXPECT_DOUBLE_EQ(list()[0].subtitleStyle.fontScale, 2.0);
}

TEST_F(ProfilesTest, DeletingTheActiveProfileLeavesNoneActive) {
  const Profile a = runTask(controller().createProfile("A", 0));
  const Profile b = runTask(controller().createProfile("B", 0));
  ProfileSession::select(container, a);
  EXPECT_EQ(activeId(), a.id);

  // A raw setting under b's multi_screen_session key lets the delete be seen removing that
  // profile's settings.
  auto store = container.read(settingsStoreProvider);
  store->writeRaw("multi_screen_session." + b.id, "{\"layout\":4}");
  runTask(controller().deleteProfile(b.id));
  EXPECT_EQ(activeId(), a.id) << "deleting another profile keeps the active one";
  EXPECT_EQ(store->readRaw("multi_screen_session." + b.id), "") << "its saved layout goes with it";
  // Deleting the active profile clears both the active profile and its id.
  runTask(controller().deleteProfile(a.id));
  EXPECT_FALSE(container.read(activeProfileProvider).has_value());
  EXPECT_EQ(activeId(), "");
  EXPECT_TRUE(list().empty());
}

TEST_F(ProfilesTest, SelectRemembersTheLastProfileEveryTime) {
  const Profile a = runTask(controller().createProfile("A", 0));
  int changes = 0;
  auto subscription = container.listen(settingsProvider, [&] { ++changes; });
  ProfileSession::select(container, a);
  // Selecting the same profile twice must publish the settings twice.
  ProfileSession::select(container, a);
  EXPECT_EQ(container.read(settingsProvider).lastProfileId, a.id);
  EXPECT_EQ(changes, 2) << "selecting the active profile again still publishes";
  // Flushing writes the settings to the database, so the raw app_settings row can be searched for
  // the JSON field.
  runTask(container.read(settingsStoreProvider)->flush());
  const std::string stored =
      data.db->db().execAndGet("SELECT value FROM settings WHERE key = 'app_settings'").getString();
  EXPECT_NE(stored.find("\"lastProfileId\":\"" + a.id + "\""), std::string::npos) << stored;
}

TEST_F(ProfilesTest, StartRestoresTheLastProfileOnlyWithoutAPin) {
  const Profile open = runTask(controller().createProfile("Open", 0));
  const Profile locked = runTask(controller().createProfile("Locked", 0, {.pin = "1234"}));
  // Cases: no last id, an open profile, a PIN-locked one, and an id no longer stored; only the
  // open one is restored.
  const struct {
    std::optional<std::string> lastId;
    std::string expected;
  } cases[] = {{std::nullopt, ""}, {open.id, open.id}, {locked.id, ""}, {"deleted-profile", ""}};
  for (const auto& c : cases) {
    // Each case uses a fresh container over the same database, so no active profile carries over
    // between cases.
    state::Container fresh({appDatabaseProvider.overrideWithValue(data.db)});
    fresh.notifier(settingsProvider).update([&](const AppSettings& s) {
      AppSettings next = s;
      next.lastProfileId = c.lastId;
      return next;
    });
    runTask(ProfileSession::restoreLast(fresh));
    EXPECT_EQ(fresh.read(activeProfileIdProvider), c.expected) << c.lastId.value_or("none");
  }
}

TEST_F(ProfilesTest, AFailedLoadIsTheListsErrorState) {
  // Without the table the load query fails: the controller call throws and the provider holds the
  // error.
  data.seed([](SQLite::Database& db) { db.exec("DROP TABLE profiles"); });
  EXPECT_THROW(list(), std::exception);
  EXPECT_TRUE(container.read(profilesProvider).hasError());
}

}  // namespace
}  // namespace kelv
