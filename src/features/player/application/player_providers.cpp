/*
 * Defines the player's providers. The engine factory watches the path service and captures it, so
 * a change to that service rebuilds the factory. The start hook starts unset and the on-screen
 * flag starts false until something sets them.
 */
#include "features/player/application/player_providers.h"

#include "core/platform/platform_providers.h"

namespace kelv {

const state::Provider<MediaPlayerFactory> mediaPlayerFactoryProvider{
    "mediaPlayerFactoryProvider", [](state::Ref& ref) -> MediaPlayerFactory {
      return [paths = ref.watch(pathServiceProvider)](const AppSettings& settings) {
        return createMediaPlayerService(settings, paths.get());
      };
    }};

const state::StateProvider<std::optional<ContentStartHook>> contentStartHookProvider{
    "contentStartHookProvider", [](state::Ref&) { return std::optional<ContentStartHook>(); }};

const state::StateProvider<bool> playerOnScreenProvider{"playerOnScreenProvider",
                                                        [](state::Ref&) { return false; }};

}  // namespace kelv
