#pragma once

#include "core/state/providers.h"
#include "features/pairing/data/lan_pairing_host.h"

namespace kelv {

// Where the pairing host looks for its address, time and randomness; tests
// give it loopback, a clock they move and fixed bytes.
extern const state::Provider<PairingHostEnvironment> pairingHostEnvironmentProvider;

}  // namespace kelv
