/*
 * Sets up the process-wide test app and the base fixture every settings UI test shares.
 * SettingsApp builds one state container over a temporary database, scratch directories, an
 * in-memory secret store and a pairing environment limited to loopback. SettingsAppTest puts that
 * shared state back to a known start before each test: it resets settings, parental control, the
 * lock and the active profile, empties the playlist, category and profile tables and reloads the
 * providers that read them. Because the container lives for the whole run, anything a test changes
 * and does not reset here carries over into later tests.
 */
#pragma once

#include "app/providers.h"
#include "app/providers_stores.h"
#include "features/pairing/application/pairing_environment.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/settings/application/parental_control_controller.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/memory_secret_store.h"
#include "support/temp_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelv::test {

// One container for the whole process, over one database.
struct SettingsApp {
  // The support and tmp folders are created inside the scratch directory before the container,
  // whose overrides are handed that directory.
  SettingsApp() {
    QDir().mkpath(scratch.filePath(QStringLiteral("support")));
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    // Every member the overrides use is already initialised when the constructor body runs.
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(data.db), useTemporaryPaths(scratch),
        secretStoreProvider.overrideWithValue(std::shared_ptr<SecretStore>(secrets)),
        pairingHostEnvironmentProvider.overrideWithValue(pairingEnvironment())});
  }

  static SettingsApp& get();

  // The pairing host on loopback only; `lanUp` false stands for no network.
  PairingHostEnvironment pairingEnvironment() {
    PairingHostEnvironment env = PairingHostEnvironment::system();
    // Captures this and reads lanUp on each call, so flipping the flag changes later lookups
    // without rebuilding the container.
    env.lanAddresses = [this] {
      return lanUp ? QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)} : QList<QHostAddress>();
    };
    return env;
  }

  QTemporaryDir scratch;
  TempDatabase data;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  bool lanUp = true;
  std::unique_ptr<state::Container> container;
};

// Every test starts from default settings, no PIN, a closed lock, no
// playlists, categories or profiles, and English texts.
class SettingsAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    // A test may leave the network off; each test starts with it on.
    app().lanUp = true;
    auto& c = container();
    // Replaces the stored settings and parental control with default-constructed values through
    // their notifiers.
    c.notifier(settingsProvider).update([](const AppSettings&) { return AppSettings{}; });
    c.notifier(parentalControlProvider).update([](const ParentalControlSettings&) {
      return ParentalControlSettings{};
    });
    c.set(parentalUnlockedProvider, false);
    c.set(activeProfileProvider, std::optional<Profile>());
    // The rows are deleted directly in the database, so the reloads below are needed for the
    // providers to see the empty tables.
    app().data.seed([](SQLite::Database& db) {
      db.exec("DELETE FROM categories");
      db.exec("DELETE FROM playlists");
      db.exec("DELETE FROM profiles");
    });
    runTask(c.notifier(playlistsProvider).reload());
    reloadProfiles();
  }

  static SettingsApp& app() { return SettingsApp::get(); }
  static state::Container& container() { return *app().container; }
  static const AppSettings& settings() { return container().read(settingsProvider); }
  static const ParentalControlSettings& parental() { return container().read(parentalControlProvider); }

  // Writes the playlists to the database, then reloads the provider so screens built afterwards
  // list them.
  static void seedPlaylists(const std::vector<PlaylistSeed>& playlists) {
    app().data.seed([playlists](SQLite::Database& db) {
      for (const auto& p : playlists) seedPlaylist(db, p);
    });
    runTask(container().notifier(playlistsProvider).reload());
  }

  // Any change reloads the profile list; deleting a missing id is enough.
  static void reloadProfiles() { runTask(container().notifier(profilesProvider).deleteProfile("none")); }
};

}  // namespace kelv::test
