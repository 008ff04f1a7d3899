#pragma once

#include "core/state/providers.h"
#include "domain/entities/playlist.h"

#include <QCoroTask>

#include <vector>

namespace kelv {

using PlaylistList = std::vector<Playlist>;

// The playlist list; loads on creation.
class PlaylistsController : public state::Notifier<state::AsyncValue<PlaylistList>> {
 public:
  explicit PlaylistsController(state::Ref& ref);
  QCoro::Task<void> reload();
  // Re-imports playlists whose refresh interval has elapsed.
  QCoro::Task<void> refreshDuePlaylists();
};

inline const state::NotifierProvider<PlaylistsController> playlistsProvider{
    "playlistsProvider", [](state::Ref& ref) { return std::make_unique<PlaylistsController>(ref); }};

// True only when the list has loaded and is non-empty.
inline const state::Provider<bool> hasPlaylistsProvider{
    "hasPlaylistsProvider", [](state::Ref& ref) {
      const auto& list = ref.watch(playlistsProvider);
      return list.hasValue() && !list.value().empty();
    }};

}  // namespace kelv
