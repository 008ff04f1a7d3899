#include "features/settings/application/settings_controller.h"

#include "app/providers_stores.h"

namespace kelv {

SettingsController::SettingsController(state::Ref& ref)
    : Notifier(ref, ref.read(settingsStoreProvider)->loadAppSettings()) {}

void SettingsController::update(const std::function<AppSettings(const AppSettings&)>& change) {
  setState(change(state()));
  ref().read(settingsStoreProvider)->saveAppSettings(state());
}

}  // namespace kelv
