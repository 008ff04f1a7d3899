#pragma once

#include "domain/entities/playlist.h"

#include <QString>

namespace kelv {

class AppLocalizations;

// The short word for a playlist's last known health ("online", "not checked", …).
[[nodiscard]] QString playlistHealthLabel(const AppLocalizations& l10n, PlaylistHealth health);

}  // namespace kelv
