/*
 * A single shared fixture for the profile-gate tests: a gtest global environment creates one
 * GateApp before the first test and deletes it after the last. It holds a temporary database, a
 * SwitchableProfileRepository wrapping the real repository, and a container that overrides the
 * database, the paths and the repository. resetGate undoes each test's changes, and the helpers
 * reach the shared container through gateApp().
 */
#include "profiles/gate_app.h"

#include "app/providers.h"
#include "core/errors/app_failure.h"
#include "data/repositories/profile_repository_impl.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/profiles_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace kelv::test {

QCoro::Task<std::vector<Profile>> SwitchableProfileRepository::getProfiles() {
  // The failure is raised inside the coroutine, so it reaches whoever awaits getProfiles.
  if (failLoads) throw StorageFailure(QStringLiteral("profiles unreadable"));
  co_return co_await real_->getProfiles();
}

QCoro::Task<std::optional<Profile>> SwitchableProfileRepository::getProfile(std::string id) {
  co_return co_await real_->getProfile(std::move(id));
}

QCoro::Task<void> SwitchableProfileRepository::saveProfile(Profile profile) {
  // The wait comes before the failSaves check, so a failing save also takes saveDelayMs.
  if (saveDelayMs > 0) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(saveDelayMs);
    co_await timer;
  }
  if (failSaves) throw StorageFailure(QStringLiteral("disk full"));
  co_await real_->saveProfile(std::move(profile));
}

QCoro::Task<void> SwitchableProfileRepository::deleteProfile(std::string id) {
  co_await real_->deleteProfile(std::move(id));
}

GateApp::GateApp()
    : profiles(
          std::make_shared<SwitchableProfileRepository>(std::make_shared<ProfileRepositoryImpl>(data.db))) {
  // The "support" directory is created inside scratch before the container that uses those paths
  // exists.
  QDir().mkpath(scratch.filePath(QStringLiteral("support")));
  container = std::make_unique<state::Container>(std::vector<state::Override>{
      appDatabaseProvider.overrideWithValue(data.db), useTemporaryPaths(scratch),
      profileRepositoryProvider.overrideWithValue(std::shared_ptr<ProfileRepository>(profiles))});
  // One playlist "p1" is seeded and the playlists reloaded, so the router lets an active profile
  // reach "/home".
  data.seed([](SQLite::Database& db) { seedPlaylist(db, {.id = "p1"}); });
  runTask(container->notifier(playlistsProvider).reload());
}

namespace {

GateApp* g_app = nullptr;

class GateEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { g_app = new GateApp; }
  void TearDown() override {
    delete g_app;
    g_app = nullptr;
  }
};

// Registered during static initialisation; gtest owns the environment and calls SetUp before the
// first test.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GateEnvironment);

}  // namespace

GateApp& gateApp() { return *g_app; }

void resetGate() {
  L10n::setCurrentLanguage(QStringLiteral("en"));
  GateApp& app = gateApp();
  app.profiles->failLoads = false;
  app.profiles->failSaves = false;
  app.profiles->saveDelayMs = 0;
  // A load that failed in an earlier test starts again.
  app.container->invalidate(profilesProvider);
  auto& controller = app.container->notifier(profilesProvider);
  // Every stored profile is deleted, one awaited call at a time.
  for (const Profile& p : runTask(controller.profiles())) runTask(controller.deleteProfile(p.id));
  app.container->set(activeProfileProvider, std::optional<Profile>());
  router().go(QStringLiteral("/profiles"));
}

Profile addProfile(const std::string& name, std::int64_t avatarIndex, const std::string& pin, bool kids) {
  auto& controller = gateApp().container->notifier(profilesProvider);
  return runTask(controller.createProfile(name, avatarIndex, {.isKids = kids, .pin = pin}));
}

AppRouter& router() { return *gateApp().container->read(routerProvider); }

std::optional<Profile> activeProfile() { return gateApp().container->read(activeProfileProvider); }

}  // namespace kelv::test
