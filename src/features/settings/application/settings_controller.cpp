#include "features/settings/application/settings_controller.h"

namespace kelv {

SettingsController::SettingsController(state::Ref& ref) : Notifier(ref, AppSettings{}) {}

void SettingsController::update(const std::function<AppSettings(const AppSettings&)>& change) {
  setState(change(state()));
}

}  // namespace kelv
