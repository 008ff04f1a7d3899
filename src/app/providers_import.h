#pragma once

#include "app/providers.h"
#include "core/network/http_client_factory.h"
#include "data/services/playlist_import_service.h"

#include <memory>

// The import service: its own HTTP client with the default limits.
namespace kelv {

inline const state::Provider<std::shared_ptr<PlaylistImportService>> playlistImportServiceProvider{
    "playlistImportServiceProvider", [](state::Ref& ref) -> std::shared_ptr<PlaylistImportService> {
      return std::make_shared<PlaylistImportService>(ref.watch(appDatabaseProvider),
                                                     HttpClientFactory::create());
    }};

}  // namespace kelv
