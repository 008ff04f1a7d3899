/*
 * Holds AppSettings with the same optimistic update as parental control. The change is published,
 * then saved, and on failure the stored record is reloaded and published if the controller still
 * exists. The error is then rethrown.
 */
#include "features/settings/application/settings_controller.h"

#include "data/datasources/local/store_providers.h"

namespace kelv {

SettingsController::SettingsController(state::Ref& ref)
    : Notifier(ref, ref.read(settingsStoreProvider)->loadAppSettings()) {}

QCoro::Task<void> SettingsController::update(const std::function<AppSettings(const AppSettings&)>& change) {
  auto store = ref().read(settingsStoreProvider);
  // Taken before co_await, because the controller may be destroyed while the save is running.
  const std::weak_ptr<bool> alive = alive_;
  setState(change(state()));
  auto saved = store->saveAppSettings(state());
  try {
    co_await std::move(saved);
  } catch (...) {
    // The store has put back what it holds; show that, not the lost change.
    if (!alive.expired()) setState(store->loadAppSettings());
    throw;
  }
}

const state::NotifierProvider<SettingsController> settingsProvider{
    "settingsProvider", [](state::Ref& ref) { return std::make_unique<SettingsController>(ref); }};

}  // namespace kelv
