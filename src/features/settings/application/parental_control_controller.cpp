#include "features/settings/application/parental_control_controller.h"

#include "app/providers_stores.h"

namespace kelv {

ParentalControlController::ParentalControlController(state::Ref& ref)
    : Notifier(ref, ref.read(settingsStoreProvider)->loadParentalControl()) {}

void ParentalControlController::update(
    const std::function<ParentalControlSettings(const ParentalControlSettings&)>& change) {
  setState(change(state()));
  ref().read(settingsStoreProvider)->saveParentalControl(state());
}

}  // namespace kelv
