/*
 * Registers one state provider per repository interface. Each factory builds its implementation
 * over the database from appDatabaseProvider, and the playlist one also uses secretStoreProvider.
 * Dependencies come only through ref.watch, and the library and profile repositories take their
 * default clock, utcNow. The file also declares an integer state for custom groups.
 */
#include "data/repositories/repository_providers.h"

#include "data/datasources/local/app_database_provider.h"
#include "data/datasources/local/store_providers.h"
#include "data/repositories/channel_repository_impl.h"
#include "data/repositories/epg_repository_impl.h"
#include "data/repositories/library_repository_impl.h"
#include "data/repositories/playlist_repository_impl.h"
#include "data/repositories/profile_repository_impl.h"
#include "data/repositories/vod_repository_impl.h"

namespace kelv {

const state::Provider<std::shared_ptr<ChannelRepository>> channelRepositoryProvider{
    "channelRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<ChannelRepository> {
      // Each provider returns the implementation as its interface's shared pointer, so callers
      // never see the concrete type.
      return std::make_shared<ChannelRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

const state::Provider<std::shared_ptr<EpgRepository>> epgRepositoryProvider{
    "epgRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<EpgRepository> {
      return std::make_shared<EpgRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

const state::Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider{
    "libraryRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<LibraryRepository> {
      // Built without a clock argument, so favourites and searches are stamped by utcNow.
      return std::make_shared<LibraryRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

const state::Provider<std::shared_ptr<VodRepository>> vodRepositoryProvider{
    "vodRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<VodRepository> {
      return std::make_shared<VodRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

// Over the database and the secret store.
const state::Provider<std::shared_ptr<PlaylistRepository>> playlistRepositoryProvider{
    "playlistRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<PlaylistRepository> {
      // The only repository that also needs the secret store, for playlist passwords.
      return std::make_shared<PlaylistRepositoryImpl>(ref.watch(appDatabaseProvider),
                                                      ref.watch(secretStoreProvider));
    }};

const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    "profileRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<ProfileRepository> {
      // Built without a clock argument, so profiles saved without a creation time get utcNow.
      return std::make_shared<ProfileRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

// A plain integer state that starts at 0.
const state::StateProvider<int> customGroupsRevisionProvider{"customGroupsRevisionProvider",
                                                             [](state::Ref&) { return 0; }};

}  // namespace kelv
