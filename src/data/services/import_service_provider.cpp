/*
 * Registers the provider that builds the playlist import service from the watched app database,
 * the watched path service and a newly created HTTP client.
 */
#include "data/services/import_service_provider.h"

#include "core/network/http_client_factory.h"
#include "core/platform/platform_providers.h"
#include "data/datasources/local/app_database_provider.h"

namespace kelv {

const state::Provider<std::shared_ptr<PlaylistImportService>> playlistImportServiceProvider{
    "playlistImportServiceProvider", [](state::Ref& ref) -> std::shared_ptr<PlaylistImportService> {
      return std::make_shared<PlaylistImportService>(
          ref.watch(appDatabaseProvider), HttpClientFactory::create(), ref.watch(pathServiceProvider));
    }};

}  // namespace kelv
