#pragma once

#include "core/state/providers.h"
#include "data/services/playlist_import_service.h"

#include <memory>

namespace kelv {

// The import service, with its own HTTP client of the default limits.
extern const state::Provider<std::shared_ptr<PlaylistImportService>> playlistImportServiceProvider;

}  // namespace kelv
