#pragma once

#include "core/state/providers.h"

namespace kelv {

// True while a player view is on screen; the ad layer reads it.
extern const state::StateProvider<bool> playerVisibleProvider;

}  // namespace kelv
