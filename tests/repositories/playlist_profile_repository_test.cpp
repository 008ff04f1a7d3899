/*
 * Checks the playlist and profile repositories against a temporary database. Playlist secrets go
 * into an in-memory store so tests can inspect what was saved or removed there. Playlist tests
 * cover listing order, re-saving over an existing row, the not-updated notes kept in the settings
 * table under a per-playlist key, health updates, and deletes that reach catalogue and guide
 * tables or leave everything when a step fails. One test damages a settings page on disk and
 * checks that playlists can still be read and deleted. Profile tests cover creation time, field
 * round trips and what a delete removes.
 */
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/playlist_repository_impl.h"
#include "data/repositories/profile_repository_impl.h"
#include "support/catalogue_seed.h"
#include "support/damaged_database.h"
#include "support/memory_secret_store.h"
#include "support/temp_database.h"

#include <SQLiteCpp/Exception.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::runTask;
using ::testing::ElementsAre;

UtcTime ms(std::int64_t value) { return UtcTime(std::chrono::milliseconds(value)); }

// Sets only id, name and priority; every other field keeps Playlist's default.
Playlist playlist(std::string id, std::string name, std::int64_t priority = 0) {
  Playlist p;
  p.id = std::move(id);
  p.name = std::move(name);
  p.priority = priority;
  return p;
}

std::vector<std::string> namesOf(const std::vector<Playlist>& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p.name);
  return out;
}

class PlaylistRepositoryTest : public ::testing::Test {
 protected:
  test::TempDatabase data;
  std::shared_ptr<test::MemorySecretStore> secrets = std::make_shared<test::MemorySecretStore>();
  PlaylistRepositoryImpl repo{data.db, secrets};
};

TEST_F(PlaylistRepositoryTest, ListsByPriorityThenName) {
  runTask(repo.savePlaylist(playlist("1", "B")));
  runTask(repo.savePlaylist(playlist("2", "A")));
  // Lower priority comes first: Z at -1 precedes A and B at 0, which then sort by name.
  runTask(repo.savePlaylist(playlist("3", "Z", -1)));
  EXPECT_THAT(namesOf(runTask(repo.getPlaylists())), ElementsAre("Z", "A", "B"));
}

TEST_F(PlaylistRepositoryTest, SavingAgainUpdatesInPlaceAndKeepsSourceTypeAndCatalogue) {
  Playlist first = playlist("p1", "First");
  // The first save is an xtream playlist with a username.
  first.sourceType = PlaylistSourceType::xtream;
  first.username = "user";
  runTask(repo.savePlaylist(first));
  // A channel and a series are seeded between the two saves, so the re-save is checked against
  // existing dependent rows.
  data.seed([](SQLite::Database& db) {
    test::seedChannel(db, {.id = "c1"});
    test::seedSeries(db, {.id = "s1"});
  });

  Playlist second = playlist("p1", "Second");
  second.sourceType = PlaylistSourceType::m3uFile;
  second.lastUpdated = ms(1704067200123);
  second.health = PlaylistHealth::authFailed;
  second.liveCount = 7;
  second.refreshInterval = RefreshInterval::sixHours;
  // This save asks for m3uFile and carries no username.
  runTask(repo.savePlaylist(second));

  const auto stored = runTask(repo.getPlaylist("p1"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->name, "Second");
  // The source type stays as first saved, while the missing username clears the stored one, so
  // fields other than the source type take the new values.
  EXPECT_EQ(stored->sourceType, PlaylistSourceType::xtream);
  EXPECT_FALSE(stored->username.has_value());
  EXPECT_EQ(stored->lastUpdated, ms(1704067200123));
  EXPECT_EQ(stored->health, PlaylistHealth::authFailed);
  EXPECT_EQ(stored->liveCount, 7);
  EXPECT_EQ(stored->refreshInterval, RefreshInterval::sixHours);
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM channels"), 1) << "the catalogue survives a save";
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM series"), 1);
  EXPECT_FALSE(runTask(repo.getPlaylist("none")).has_value());
}

// What a partial refresh stored comes back with the playlist; text a later
// build or a damaged file left is passed by, and the row goes with the playlist.
TEST_F(PlaylistRepositoryTest, ListsNotUpdatedComeWithThePlaylistAndGoWithIt) {
  runTask(repo.savePlaylist(playlist("p1", "Panel")));
  struct Case {
    const char* stored;
    std::vector<OptionalPanelList> read;
  };
  // Each case stores raw text under not_updated_lists.p1. Known names map to enum values, unknown
  // strings and non-string entries are skipped, and text that is not a JSON array reads as an
  // empty list.
  const Case cases[] = {
      {R"(["vod","series_categories"])", {OptionalPanelList::vod, OptionalPanelList::seriesCategories}},
      {R"(["series","a_later_list",7])", {OptionalPanelList::series}},
      {"not json", {}},
      {R"({"vod":1})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    data.seed([&c](SQLite::Database& db) {
      // INSERT OR REPLACE lets each case overwrite the note the previous case stored.
      sql::execute(db, "INSERT OR REPLACE INTO settings VALUES ('not_updated_lists.p1', ?)", c.stored);
    });
    // The single read and the listing read must decode the note the same way.
    EXPECT_EQ(runTask(repo.getPlaylist("p1"))->notUpdated, c.read);
    EXPECT_EQ(runTask(repo.getPlaylists()).at(0).notUpdated, c.read);
  }

  runTask(repo.deletePlaylist("p1"));
  // Deleting the playlist also removes its settings note, leaving the table empty.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM settings"), 0);
}

// GIVEN playlists whose not-updated lists fill several pages of the
// settings, one of those pages overwritten
// WHEN the playlists are read, then deleted
// THEN every playlist comes, each with its lists where they can be read, and
// every one goes.
TEST(DamagedSettingsPlaylists, EveryPlaylistComesWithTheListsThatCanBeRead) {
  // Uses the real app database in a temporary directory rather than the fixture. Each of the 30
  // playlists gets a note padded with 300 spaces, so the settings rows spread over several pages.
  QTemporaryDir dir;
  QString file;
  {
    auto db = AppDatabase::open(dir.path());
    file = db->path();
    test::runTask(db->write([](SQLite::Database& conn) {
      for (int i = 0; i < 30; ++i) {
        const std::string id = "p" + std::to_string(i);
        sql::execute(conn, "INSERT INTO playlists (id, name, source_type) VALUES (?, ?, 'xtream')", id, id);
        sql::execute(conn, "INSERT INTO settings VALUES (?, ?)", "not_updated_lists." + id,
                     "[\"vod\"" + std::string(300, ' ') + "]");
      }
    }));
  }
  // Overwrites a page of the settings table in the file, and the test stops if the helper reports
  // failure.
  ASSERT_TRUE(test::damageTablePage(file, "settings"));
  auto db = AppDatabase::open(dir.path());
  PlaylistRepositoryImpl repo(db, std::make_shared<test::MemorySecretStore>());

  std::vector<Playlist> read;
  ASSERT_NO_THROW(read = runTask(repo.getPlaylists()));
  ASSERT_EQ(read.size(), 30u);
  int unreadable = 0;
  for (const Playlist& p : read) {
    bool readable = true;
    // A note counts as readable when a direct lookup of its key steps without an exception.
    try {
      (void)sql::prepare(db->db(), "SELECT value FROM settings WHERE key = ?", "not_updated_lists." + p.id)
          .executeStep();
    } catch (const SQLite::Exception&) {
      readable = false;
      ++unreadable;
      // A playlist whose note cannot be read must still be fetchable on its own, with its name
      // intact.
      EXPECT_EQ(runTask(repo.getPlaylist(p.id))->name, p.id);
    }
    // Readable notes decode to vod, and unreadable ones give an empty list instead of failing the
    // whole read.
    EXPECT_EQ(p.notUpdated, readable ? std::vector{OptionalPanelList::vod} : std::vector<OptionalPanelList>{})
        << p.id;
  }
  // At least one note, but not all of them, lies on the damaged page, so both paths run.
  EXPECT_GT(unreadable, 0);
  EXPECT_LT(unreadable, 30);

  // Each one can still be deleted: a note the damaged page holds stays there.
  for (const Playlist& p : read) EXPECT_NO_THROW(runTask(repo.deletePlaylist(p.id))) << p.id;
  // All 30 playlists are gone after the deletes, including those whose notes sit on the damaged
  // page.
  EXPECT_TRUE(runTask(repo.getPlaylists()).empty());
}

TEST_F(PlaylistRepositoryTest, HealthUpdateAndSecrets) {
  runTask(repo.savePlaylist(playlist("p1", "P")));
  runTask(repo.updateHealth("p1", PlaylistHealth::slow));
  // Updating health for an unknown id completes without throwing.
  runTask(repo.updateHealth("none", PlaylistHealth::slow));
  EXPECT_EQ(runTask(repo.getPlaylist("p1"))->health, PlaylistHealth::slow);
  EXPECT_FALSE(runTask(repo.getSecret("p1")).has_value());
  runTask(repo.saveSecret("p1", "s3cret"));
  EXPECT_EQ(runTask(repo.getSecret("p1")), "s3cret");
  // The secret must not appear in the playlist row's name or url columns; it lives only in the
  // secret store.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM playlists WHERE name LIKE '%s3cret%' OR url LIKE '%s3cret%'"),
            0);
}

TEST_F(PlaylistRepositoryTest, DeletingRemovesCatalogueGuideAndSecretButNotAnotherPlaylistsGuide) {
  runTask(repo.savePlaylist(playlist("p1", "One")));
  runTask(repo.savePlaylist(playlist("p2", "Two")));
  runTask(repo.saveSecret("p1", "a"));
  runTask(repo.saveSecret("p2", "b"));
  data.seed([](SQLite::Database& db) {
    test::seedProfile(db, "u1");
    test::seedCategory(db, {.id = "g"});
    test::seedChannel(db, {.id = "c1"});
    // Only p2's channel and guide row name a playlist. Rows seeded without one are removed with
    // p1, as the single remaining channel shows.
    test::seedChannel(db, {.id = "c2", .playlistId = "p2"});
    test::seedMovie(db, {.id = "m1"});
    test::seedSeries(db, {.id = "s1"});
    test::seedSeason(db, "s1", 1);
    test::seedEpisode(db, {.id = "e1", .seriesId = "s1"});
    test::seedProgram(db, {.tvgId = "bbc", .startMs = 0, .endMs = 1});
    test::seedProgram(db, {.tvgId = "bbc", .startMs = 0, .endMs = 1, .playlistId = "p2"});
    sql::execute(db, "INSERT INTO epg_meta VALUES ('p1', 1), ('p2', 1)");
    sql::execute(db, "INSERT INTO favorites VALUES ('u1', 'channel', 'c1', 1)");
  });
  runTask(repo.deletePlaylist("p1"));
  for (const char* table :
       {"categories", "channels", "vod_items", "series", "seasons", "episodes", "epg_programs", "epg_meta"}) {
    EXPECT_EQ(data.count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " +
                         (std::string(table) == "seasons" ? "series_id = 's1'" : "playlist_id = 'p1'")),
              0)
        << table;
  }
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM channels"), 1);
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM epg_programs WHERE playlist_id = 'p2'"), 1);
  // The favourite pointing at the deleted channel c1 remains.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM favorites"), 1) << "library entries outlive the content";
  // p1's secret is removed from the store, while p2's is kept.
  EXPECT_FALSE(secrets->secrets.contains("p1"));
  EXPECT_TRUE(secrets->secrets.contains("p2"));
}

TEST_F(PlaylistRepositoryTest, AFailedDeleteKeepsEverythingIncludingTheSecret) {
  runTask(repo.savePlaylist(playlist("p1", "One")));
  runTask(repo.saveSecret("p1", "a"));
  data.seed([](SQLite::Database& db) {
    test::seedChannel(db, {.id = "c1"});
    sql::execute(db, "INSERT INTO epg_meta VALUES ('p1', 1)");
    // The trigger aborts any delete on epg_meta, so deleting p1 fails partway through its work.
    db.exec("CREATE TRIGGER refuse BEFORE DELETE ON epg_meta BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  });
  EXPECT_THROW(runTask(repo.deletePlaylist("p1")), SQLite::Exception);
  // None of the delete's effects may remain: the playlist row, its channel and its secret in the
  // store are all still there.
  EXPECT_TRUE(runTask(repo.getPlaylist("p1")).has_value());
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM channels"), 1);
  EXPECT_EQ(secrets->secrets.at("p1"), "a");
}

class ProfileRepositoryTest : public ::testing::Test {
 protected:
  Profile profile(std::string id, std::optional<std::int64_t> createdAt) {
    Profile p;
    p.id = id;
    p.name = "Name " + id;
    // With nullopt, createdAt stays unset so the repository fills it from its clock.
    if (createdAt) p.createdAt = ms(*createdAt);
    return p;
  }
  test::TempDatabase data;
  // Every time the repository asks for during a save is 5000.
  ProfileRepositoryImpl repo{data.db, [] { return ms(5000); }};
};

TEST_F(ProfileRepositoryTest, SaveKeepsTheFirstCreationTimeAndRoundTripsEveryField) {
  runTask(repo.saveProfile(profile("b", 2000)));
  runTask(repo.saveProfile(profile("a", 3000)));
  // changed carries createdAt 9000, but the stored value stays 2000 from the first save. b lists
  // before a, consistent with ordering by the kept creation time.
  Profile changed = profile("b", 9000);
  changed.name = "Renamed";
  changed.avatarIndex = 11;
  changed.pinHash = "abc";
  changed.isKids = true;
  changed.audioLanguage = "en";
  changed.subtitleLanguage = "fr";
  changed.subtitleStyle.fontScale = 1.5;
  changed.subtitleStyle.edgeStyle = SubtitleEdgeStyle::dropShadow;
  runTask(repo.saveProfile(changed));

  const auto all = runTask(repo.getProfiles());
  ASSERT_EQ(all.size(), 2u);
  const Profile& b = all[0];
  EXPECT_EQ(b.id, "b") << "the first save's creation time keeps its place";
  EXPECT_EQ(b.createdAt, ms(2000));
  EXPECT_EQ(b.name, "Renamed");
  EXPECT_EQ(b.avatarIndex, 11);
  EXPECT_EQ(b.pinHash, "abc");
  EXPECT_TRUE(b.isKids);
  EXPECT_EQ(b.audioLanguage, "en");
  EXPECT_EQ(b.subtitleLanguage, "fr");
  EXPECT_DOUBLE_EQ(b.subtitleStyle.fontScale, 1.5);
  EXPECT_EQ(b.subtitleStyle.edgeStyle, SubtitleEdgeStyle::dropShadow);

  changed.pinHash.reset();
  // Saving with the PIN cleared removes the stored hash instead of keeping the old one.
  runTask(repo.saveProfile(changed));
  EXPECT_FALSE(runTask(repo.getProfile("b"))->pinHash.has_value()) << "saving without a PIN removes it";
}

TEST_F(ProfileRepositoryTest, ProfileWithoutCreationTimeGetsTheTimeOfTheSave) {
  runTask(repo.saveProfile(profile("a", std::nullopt)));
  // The unset creation time was filled with the injected 5000.
  EXPECT_EQ(runTask(repo.getProfile("a"))->createdAt, ms(5000));
  EXPECT_FALSE(runTask(repo.getProfile("missing")).has_value());
}

TEST_F(ProfileRepositoryTest, SavingAgainKeepsFavouritesAndHistory) {
  runTask(repo.saveProfile(profile("u1", 1)));
  data.seed([](SQLite::Database& db) {
    sql::execute(db, "INSERT INTO favorites VALUES ('u1', 'movie', 'm1', 1)");
    sql::execute(db,
                 "INSERT INTO playback_entries (profile_id, content_type, content_id, watched_at) "
                 "VALUES ('u1', 'movie', 'm1', 1)");
  });
  // The second save of u1 leaves its dependent favourite and playback rows in place.
  runTask(repo.saveProfile(profile("u1", 1)));
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM favorites"), 1);
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM playback_entries"), 1);
}

TEST_F(ProfileRepositoryTest, DeletingRemovesTheProfilesLibraryAndPreferencesOnly) {
  runTask(repo.saveProfile(profile("u1", 1)));
  runTask(repo.saveProfile(profile("u2", 2)));
  data.seed([](SQLite::Database& db) {
    // Each profile gets one row in every library and preference table, plus a group holding one
    // item.
    for (const char* id : {"u1", "u2"}) {
      const std::string p = id;
      sql::execute(db, "INSERT INTO favorites VALUES (?, 'movie', 'm1', 1)", p);
      sql::execute(db,
                   "INSERT INTO playback_entries (profile_id, content_type, content_id, watched_at) "
                   "VALUES (?, 'movie', 'm1', 1)",
                   p);
      sql::execute(db, "INSERT INTO custom_groups (id, profile_id, name) VALUES (?, ?, 'G')", "g" + p, p);
      sql::execute(
          db, "INSERT INTO custom_group_items (group_id, content_type, content_id) VALUES (?, 'movie', 'm')",
          "g" + p);
      sql::execute(db, "INSERT INTO sort_orders VALUES (?, 'categories:live', '[]')", p);
      sql::execute(db, "INSERT INTO recent_searches VALUES (?, 'news', 1)", p);
    }
  });
  runTask(repo.deleteProfile("u1"));
  // Deleting an unknown profile completes without throwing.
  runTask(repo.deleteProfile("unknown"));
  EXPECT_FALSE(runTask(repo.getProfile("u1")).has_value());
  for (const char* table :
       {"favorites", "playback_entries", "custom_groups", "sort_orders", "recent_searches"}) {
    EXPECT_EQ(data.count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE profile_id = 'u1'"), 0)
        << table;
    EXPECT_EQ(data.count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE profile_id = 'u2'"), 1)
        << table;
  }
  // u1's group item goes with its group, leaving only u2's item.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM custom_group_items"), 1);
}

}  // namespace
}  // namespace kelv
