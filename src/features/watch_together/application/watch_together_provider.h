#pragma once

#include "build_settings.h"
#include "features/player/application/player_session_controller.h"
#include "features/watch_together/application/watch_together_controller.h"

namespace kelv {

// Kept for the whole process; the room server is a build setting.
extern const state::NotifierProvider<WatchTogetherController> watchTogetherProvider;

}  // namespace kelv
