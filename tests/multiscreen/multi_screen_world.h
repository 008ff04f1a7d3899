/*
 * Builds a full state container for multi-screen tests, with the database, settings store,
 * library, window service, player factory and multi-screen controller providers all overridden.
 * The constructor seeds the catalogue first, then initializes the window service, then builds the
 * container with overrides that point at these members, and finally activates profile "p1". When
 * no real factory is given, each fake player the controller asks for is also recorded in
 * `engines`, in creation order, so tests can script or inspect it.
 */
#pragma once

#include "app/providers_stores.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/player/application/player_providers.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "support/catalogue_seed.h"
#include "support/fake_library_repository.h"
#include "support/fake_media_player.h"
#include "support/fake_window_manager.h"
#include "support/temp_database.h"

#include <memory>
#include <string>
#include <vector>

namespace kelv::test {

// A catalogue of six channels (ids "a" to "f", named after their ids; "f" in
// the live category "late"), an
// in-memory settings store, a recording library, scripted engines and a
// window that only remembers; the profile "p1" is active. A failed tile is
// opened again after 5 ms. `realEngines` makes the engines instead.
struct MultiScreenWorld {
  // An empty `realEngines` factory tests false below, which selects the recording fake factory
  // instead.
  explicit MultiScreenWorld(MediaPlayerFactory realEngines = {}) {
    database.seed([](SQLite::Database& db) {
      seedPlaylist(db, {.id = "p1"});
      seedCategory(db, {.id = "late", .name = "Late night"});
      for (const char* id : {"a", "b", "c", "d", "e"}) seedChannel(db, {.id = id, .name = id});
      seedChannel(db, {.id = "f", .name = "f", .categoryId = "late"});
    });
    // Initialized before the container is built, so the window override hands providers a service
    // that is already set up.
    window = std::make_shared<DesktopWindowService>(store, windows, nullptr);
    runTask(window->initialize());
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(database.db),
        settingsStoreProvider.overrideWithValue(store),
        libraryRepositoryProvider.overrideWithValue(library),
        desktopWindowProvider.overrideWithValue(window),
        mediaPlayerFactoryProvider.overrideWithValue(
            realEngines ? realEngines : MediaPlayerFactory([this](const AppSettings&) {
              // The caller of the factory takes ownership of the fake; `engines` keeps only a raw,
              // non-owning pointer to it.
              auto made = std::make_unique<FakeMediaPlayer>();
              engines.push_back(made.get());
              return std::unique_ptr<MediaPlayerService>(std::move(made));
            })),
        multiScreenControllerProvider.overrideWith([](state::Ref& ref) {
          // The 5 ms timing is the retry delay for a failed tile, so reopen tests need no real
          // waiting.
          return std::make_unique<MultiScreenController>(ref,
                                                         MultiScreenTiming{std::chrono::milliseconds(5)});
        }),
    });
    setProfile("p1");
  }

  void setProfile(const std::string& id, bool kids = false) {
    std::optional<Profile> profile;
    // An empty id leaves `profile` as nullopt, so no profile is active.
    if (!id.empty()) {
      profile.emplace();
      profile->id = id;
      profile->name = "Ann";
      profile->isKids = kids;
    }
    container->set(activeProfileProvider, profile);
  }
  void updateSettings(AppSettings::Changes changes) {
    // The changes are merged into the current settings through `copyWith`; fields that are not
    // named keep their values.
    container->notifier(settingsProvider).update([changes](const AppSettings& s) {
      return s.copyWith(changes);
    });
  }
  // Builds a standalone Channel value that is never seeded into the database; its stream URL
  // points at loopback.
  static Channel channel(const std::string& id) {
    Channel c;
    c.id = id;
    c.name = "Channel " + id;
    c.streamUrl = "http://127.0.0.1/live/" + id + ".ts";
    return c;
  }

  TempDatabase database;
  std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
  std::shared_ptr<FakeLibraryRepository> library = std::make_shared<FakeLibraryRepository>();
  std::shared_ptr<FakeWindowManager> windows = std::make_shared<FakeWindowManager>();
  std::shared_ptr<DesktopWindowService> window;
  std::vector<FakeMediaPlayer*> engines;
  // Declared last, so it is destroyed first, while the database, store and window it refers to
  // still exist.
  std::unique_ptr<state::Container> container;
};

}  // namespace kelv::test
