/*
 * Defines the router provider. The start location comes from the settings' startup page. Each
 * navigation passes through a gate that checks the playlist and profile state.
 */
#include "routing/router_provider.h"

#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "routing/redirect_gate.h"

namespace kelv {

const state::Provider<std::shared_ptr<AppRouter>> routerProvider{
    "routerProvider", [](state::Ref& ref) {
      const QString initial = initialLocation(ref.read(settingsProvider).startupPage);
      state::Container* container = &ref.container();
      // The gate reads the container on each call instead of capturing values, so it sees the
      // playlists and profile as they are at that navigation.
      auto gate = [container](const QString& location) {
        const bool hasPlaylists = container->read(hasPlaylistsProvider);
        const bool hasProfile = container->read(activeProfileProvider).has_value();
        return redirectGate(location, hasPlaylists, hasProfile);
      };
      return std::make_shared<AppRouter>(initial, gate);
    }};

}  // namespace kelv
