/*
 * Maps a playlist health value to its localized short label; each known state has its own string,
 * and unknown, like any value the switch does not name, falls through to the unknown label.
 */
#include "features/diagnostics/presentation/playlist_health_label.h"

#include "l10n/app_localizations.h"

namespace kelv {

QString playlistHealthLabel(const AppLocalizations& l10n, PlaylistHealth health) {
  switch (health) {
    case PlaylistHealth::online:
      return l10n.healthOnline();
    case PlaylistHealth::slow:
      return l10n.healthSlow();
    case PlaylistHealth::offline:
      return l10n.healthOffline();
    case PlaylistHealth::authFailed:
      return l10n.healthAuthFailed();
    case PlaylistHealth::unknown:
      break;
  }
  return l10n.healthUnknown();
}

}  // namespace kelv
