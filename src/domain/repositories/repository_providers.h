#pragma once

#include "core/state/providers.h"
#include "domain/repositories/channel_repository.h"
#include "domain/repositories/epg_repository.h"
#include "domain/repositories/library_repository.h"
#include "domain/repositories/playlist_repository.h"
#include "domain/repositories/profile_repository.h"
#include "domain/repositories/vod_repository.h"

#include <memory>

// The repositories over the app database, kept for the process lifetime.
// Features read them (never watch them); the app module decides which
// implementation backs each one.
namespace kelv {

extern const state::Provider<std::shared_ptr<ChannelRepository>> channelRepositoryProvider;
extern const state::Provider<std::shared_ptr<EpgRepository>> epgRepositoryProvider;
extern const state::Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider;
extern const state::Provider<std::shared_ptr<VodRepository>> vodRepositoryProvider;
extern const state::Provider<std::shared_ptr<PlaylistRepository>> playlistRepositoryProvider;
extern const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;

// Bumped after each change to custom groups, so that every list of them (the
// favourites page, Live TV's group categories and their channels) is read
// again.
extern const state::StateProvider<int> customGroupsRevisionProvider;
inline void customGroupsChanged(state::Container& container) {
  container.set(customGroupsRevisionProvider, container.read(customGroupsRevisionProvider) + 1);
}

}  // namespace kelv
