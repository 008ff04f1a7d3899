#pragma once

#include "core/state/providers.h"

namespace kelv {

// True while a player view is on screen; the ad layer reads it.
inline const state::StateProvider<bool> playerVisibleProvider{"playerVisibleProvider",
                                                              [](state::Ref&) { return false; }};

}  // namespace kelv
