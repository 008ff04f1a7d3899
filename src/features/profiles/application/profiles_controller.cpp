/*
 * A notifier that holds the profile list as an AsyncValue. The constructor starts the first load
 * detached. Each change writes through the repository and then awaits reload(), which publishes
 * only if no newer reload has started. profiles() lets callers wait for a settled list.
 * deleteProfile also clears the profile's saved layout and, when needed, the active profile.
 */
#include "features/profiles/application/profiles_controller.h"

#include "core/async/detach.h"
#include "core/utils/utc_clock.h"
#include "data/datasources/local/store_providers.h"
#include "domain/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/profiles/profiles_log.h"

#include <QString>
#include <QUuid>

namespace kelv {

ProfilesController::ProfilesController(state::Ref& ref)
    : Notifier(ref, state::AsyncValue<ProfileList>::loading()) {
  // reload() stores load errors in the state; the detach only logs what escapes the coroutine.
  detach(reload(), lcProfiles(), QStringLiteral("profile load failed"));
}

QCoro::Task<ProfileList> ProfilesController::build() {
  auto repository = ref().read(profileRepositoryProvider);
  co_return co_await repository->getProfiles();
}

QCoro::Task<void> ProfilesController::reload() {
  // Overlapping reloads: only the latest one publishes.
  const int generation = ++generation_;
  // When data is already loaded, reloading() marks a load in progress without leaving the loading
  // state. The first load is already loading.
  if (!state().isLoading()) setState(state().reloading());
  state::AsyncValue<ProfileList> next = state::AsyncValue<ProfileList>::loading();
  try {
    next = state::AsyncValue<ProfileList>::data(co_await build());
  } catch (...) {
    next = state::AsyncValue<ProfileList>::error(std::current_exception());
  }
  // For example, reload A takes generation 1 and reload B takes 2. If A finishes after B, 1 != 2,
  // so A's older result is dropped.
  if (generation == generation_) setState(std::move(next));
}

QCoro::Task<ProfileList> ProfilesController::profiles() {
  state::Container& container = ref().container();
  // The empty listener keeps the provider subscribed for as long as this coroutine waits.
  auto keepAlive = container.listen(profilesProvider, [] {});
  while (state().isLoading()) co_await container.nextChange(profilesProvider);
  if (state().hasError()) std::rethrow_exception(state().error());
  co_return state().value();
}

QCoro::Task<Profile> ProfilesController::createProfile(std::string name, std::int64_t avatarIndex,
                                                       NewProfileOptions options) {
  Profile profile;
  profile.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  profile.name = QString::fromStdString(name).trimmed().toStdString();
  profile.avatarIndex = avatarIndex;
  // An empty PIN is treated like an absent one, so the profile has no PIN.
  if (options.pin && !options.pin->empty()) profile.pinHash = hashPin(*options.pin);
  profile.isKids = options.isKids;
  profile.createdAt = utcNow();
  auto repository = ref().read(profileRepositoryProvider);
  co_await repository->saveProfile(profile);
  // Returns only after the list has reloaded, so the state already contains the new profile.
  co_await reload();
  co_return profile;
}

QCoro::Task<void> ProfilesController::updateProfile(Profile profile) {
  auto repository = ref().read(profileRepositoryProvider);
  co_await repository->saveProfile(std::move(profile));
  co_await reload();
}

QCoro::Task<void> ProfilesController::deleteProfile(std::string id) {
  auto repository = ref().read(profileRepositoryProvider);
  co_await repository->deleteProfile(id);
  // The user was told the profile's preferences go with it; the saved
  // multi-screen layout is one (the empty text means none).
  ref().read(settingsStoreProvider)->writeRaw("multi_screen_session." + id, "");
  // The active profile is cleared before the reload, so watchers never see a deleted profile as
  // active.
  state::Container& container = ref().container();
  const auto& active = container.read(activeProfileProvider);
  if (active && active->id == id) container.set(activeProfileProvider, std::optional<Profile>());
  co_await reload();
}

const state::NotifierProvider<ProfilesController> profilesProvider{
    "profilesProvider", [](state::Ref& ref) { return std::make_unique<ProfilesController>(ref); }};

}  // namespace kelv
