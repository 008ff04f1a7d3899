/*
 * Supplies the pairing host with the live system environment: current LAN addresses, the UTC clock
 * and system randomness.
 */
#include "features/pairing/application/pairing_environment.h"

namespace kelv {

const state::Provider<PairingHostEnvironment> pairingHostEnvironmentProvider{
    "pairingHostEnvironmentProvider", [](state::Ref&) { return PairingHostEnvironment::system(); }};

}  // namespace kelv
