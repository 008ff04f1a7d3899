#pragma once

#include "core/state/providers.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/repositories/profile_repository_impl.h"
#include "domain/repositories/playlist_repository.h"

#include <memory>

// The core providers: the one place that decides which implementation backs
// each shared service.
namespace kelv {

inline const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    "profileRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<ProfileRepository> {
      return std::make_shared<ProfileRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

// Over the database and the secret store; defined beside the store's provider
// (providers_repos.cpp), whose header needs this one.
std::shared_ptr<PlaylistRepository> createPlaylistRepository(state::Ref& ref);

inline const state::Provider<std::shared_ptr<PlaylistRepository>> playlistRepositoryProvider{
    "playlistRepositoryProvider", createPlaylistRepository};

}  // namespace kelv
