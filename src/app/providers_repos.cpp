#include "app/providers_repos.h"

#include "app/providers_stores.h"
#include "data/repositories/playlist_repository_impl.h"

namespace kelv {

std::shared_ptr<PlaylistRepository> createPlaylistRepository(state::Ref& ref) {
  return std::make_shared<PlaylistRepositoryImpl>(ref.watch(appDatabaseProvider),
                                                  ref.watch(secretStoreProvider));
}

}  // namespace kelv
