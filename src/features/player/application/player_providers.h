#pragma once

#include "core/state/providers.h"
#include "features/player/data/media_player_factory.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kelv {

// The engine factory; the session and the multi-screen view call it with the
// settings they hold.
extern const state::Provider<MediaPlayerFactory> mediaPlayerFactoryProvider;

using ContentStartHook = std::function<QCoro::Task<void>()>;

// Run before content started from outside the player; set by the ad layer.
extern const state::StateProvider<std::optional<ContentStartHook>> contentStartHookProvider;

// True while the player page is showing.
extern const state::StateProvider<bool> playerOnScreenProvider;

}  // namespace kelv
