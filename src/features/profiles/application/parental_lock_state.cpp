/*
 * Builds a ParentalLock from the parental settings, the unlocked flag and the active profile,
 * either watched so dependents recompute or read once.
 */
#include "features/profiles/application/parental_lock_state.h"

#include "features/profiles/application/active_profile.h"
#include "features/settings/application/parental_control_controller.h"

namespace kelv {

ParentalLock watchParentalLock(state::Ref& ref) {
  return {ref.watch(parentalControlProvider), ref.watch(parentalUnlockedProvider),
          ref.watch(activeProfileProvider)};
}

// This is a one-time snapshot: a caller using it is not recomputed when any of the three values
// changes later.
ParentalLock readParentalLock(state::Container& container) {
  return {container.read(parentalControlProvider), container.read(parentalUnlockedProvider),
          container.read(activeProfileProvider)};
}

}  // namespace kelv
