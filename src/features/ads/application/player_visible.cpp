/*
 * Defines the player-visibility flag, false until something sets it.
 */
#include "features/ads/application/player_visible.h"

namespace kelv {

const state::StateProvider<bool> playerVisibleProvider{"playerVisibleProvider",
                                                       [](state::Ref&) { return false; }};

}  // namespace kelv
