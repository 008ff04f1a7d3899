#pragma once

#include "domain/entities/playlist.h"

#include <QString>

#include <vector>

namespace kelv {

class AppLocalizations;

// The short word for a playlist's last known health ("online", "not checked", …).
[[nodiscard]] QString playlistHealthLabel(const AppLocalizations& l10n, PlaylistHealth health);

// The lists a refresh could not load, as the user names them and joined as
// the language joins a list ("movies and series categories"); a kind whose
// items failed is named once, its categories with it. Empty for none.
[[nodiscard]] QString notUpdatedListNames(const AppLocalizations& l10n,
                                          const std::vector<OptionalPanelList>& lists);
// The health word, and what the last refresh left not updated when it did:
// "Online · not updated: movies".
[[nodiscard]] QString playlistStateLabel(const AppLocalizations& l10n, const Playlist& playlist,
                                         const QString& health);

}  // namespace kelv
