/*
 * Holds the parental-control settings as notifier state, loaded from the settings store when the
 * controller is built. update publishes the change first and then saves it. If the save fails, it
 * publishes what the store loads and rethrows. parentalUnlockedProvider starts false.
 */
#include "features/settings/application/parental_control_controller.h"

#include "data/datasources/local/store_providers.h"

namespace kelv {

ParentalControlController::ParentalControlController(state::Ref& ref)
    : Notifier(ref, ref.read(settingsStoreProvider)->loadParentalControl()) {}

QCoro::Task<void> ParentalControlController::update(
    const std::function<ParentalControlSettings(const ParentalControlSettings&)>& change) {
  auto store = ref().read(settingsStoreProvider);
  // The weak copy is taken before the first suspension. After co_await, an expired pointer keeps
  // setState off a destroyed controller.
  const std::weak_ptr<bool> alive = alive_;
  // Listeners see the new settings before storing starts, even if storing fails later.
  setState(change(state()));
  auto saved = store->saveParentalControl(state());
  try {
    co_await std::move(saved);
  } catch (...) {
    // The store has put back what it holds; show that, not the lost change.
    if (!alive.expired()) setState(store->loadParentalControl());
    // Rethrown, so the caller's task learns that the save failed.
    throw;
  }
}

const state::NotifierProvider<ParentalControlController> parentalControlProvider{
    "parentalControlProvider",
    [](state::Ref& ref) { return std::make_unique<ParentalControlController>(ref); }};

const state::StateProvider<bool> parentalUnlockedProvider{"parentalUnlockedProvider",
                                                          [](state::Ref&) { return false; }};

}  // namespace kelv
