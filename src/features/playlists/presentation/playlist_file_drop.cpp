/*
 * Decides whether files dropped on the window should open the add-playlist route, and pushes that
 * route. target() is a pure function of the drop and three facts about app state. targetNow()
 * reads those facts from the app container at call time, so accepts() during a drag and open() on
 * the drop can disagree if the state changes in between.
 */
#include "features/playlists/presentation/playlist_file_drop.h"

#include "core/state/app_container.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/playlists/presentation/playlist_form_rules.h"
#include "features/profiles/application/active_profile.h"
#include "routing/launch_file.h"
#include "routing/redirect_gate.h"
#include "routing/router_provider.h"

namespace kelv {

std::optional<QString> PlaylistFileDrop::target(const QList<QUrl>& urls, const QString& currentLocation,
                                                bool hasPlaylists, bool hasActiveProfile) {
  // Only the first URL counts: dropping a text file listed before an .m3u file gives no target.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
  const QString path = urls.first().toLocalFile();
  if (!PlaylistFormRules::isPlaylistPath(path)) return std::nullopt;
  const QString add = QStringLiteral("/playlists/add");
  // The startsWith match means any location beginning with these paths also declines the drop.
  if (currentLocation.startsWith(add) || currentLocation.startsWith(QStringLiteral("/onboarding"))) {
    return std::nullopt;
  }
  // Applies the same redirect rule the router uses, so a drop never pushes a route that would be
  // redirected.
  if (redirectGate(add, hasPlaylists, hasActiveProfile)) return std::nullopt;
  return launchFileLocation(path);
}

std::optional<QString> PlaylistFileDrop::targetNow(const QList<QUrl>& urls) const {
  state::Container& container = state::appContainer();
  return target(urls, container.read(routerProvider)->location(), container.read(hasPlaylistsProvider),
                container.read(activeProfileProvider).has_value());
}

bool PlaylistFileDrop::accepts(const QList<QUrl>& urls) const { return targetNow(urls).has_value(); }

bool PlaylistFileDrop::open(const QList<QUrl>& urls) {
  const auto location = targetNow(urls);
  // Pushes only when there is a target; the return value tells QML whether the drop was handled.
  if (location) state::appContainer().read(routerProvider)->push(*location);
  return location.has_value();
}

}  // namespace kelv
