#include "features/player/application/player_providers.h"

namespace kelv {

const state::Provider<MediaPlayerFactory> mediaPlayerFactoryProvider{
    "mediaPlayerFactoryProvider", [](state::Ref&) -> MediaPlayerFactory { return createMediaPlayerService; }};

const state::StateProvider<std::optional<ContentStartHook>> contentStartHookProvider{
    "contentStartHookProvider", [](state::Ref&) { return std::optional<ContentStartHook>(); }};

const state::StateProvider<bool> playerOnScreenProvider{"playerOnScreenProvider",
                                                        [](state::Ref&) { return false; }};

}  // namespace kelv
