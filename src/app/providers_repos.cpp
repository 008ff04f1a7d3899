/*
 * Defines the playlist repository provider; the implementation is exposed only through the
 * PlaylistRepository interface.
 */
#include "app/providers_repos.h"

#include "app/providers_stores.h"
#include "data/repositories/playlist_repository_impl.h"

namespace kelv {

// Over the database and the secret store.
const state::Provider<std::shared_ptr<PlaylistRepository>> playlistRepositoryProvider{
    "playlistRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<PlaylistRepository> {
      return std::make_shared<PlaylistRepositoryImpl>(ref.watch(appDatabaseProvider),
                                                      ref.watch(secretStoreProvider));
    }};

}  // namespace kelv
