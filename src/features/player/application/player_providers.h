#pragma once

#include "core/state/providers.h"
#include "features/player/data/media_player_factory.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kelv {

// The engine factory; the session and the multi-screen view call it with the
// settings they hold.
inline const state::Provider<MediaPlayerFactory> mediaPlayerFactoryProvider{
    "mediaPlayerFactoryProvider", [](state::Ref&) -> MediaPlayerFactory { return createMediaPlayerService; }};

using ContentStartHook = std::function<QCoro::Task<void>()>;

// Run before content started from outside the player; set by the ad layer.
inline const state::StateProvider<std::optional<ContentStartHook>> contentStartHookProvider{
    "contentStartHookProvider", [](state::Ref&) { return std::optional<ContentStartHook>(); }};

// True while the player page is showing.
inline const state::StateProvider<bool> playerOnScreenProvider{"playerOnScreenProvider",
                                                               [](state::Ref&) { return false; }};

}  // namespace kelv
