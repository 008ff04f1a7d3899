#include "features/playlists/application/playlists_controller.h"

#include "app/providers.h"
#include "core/async/detach.h"

namespace kelv {

PlaylistsController::PlaylistsController(state::Ref& ref)
    : Notifier(ref, state::AsyncValue<PlaylistList>::loading()) {
  detach(reload(), QStringLiteral("import"), QStringLiteral("playlist load failed"));
}

QCoro::Task<void> PlaylistsController::reload() {
  auto repository = ref().read(playlistRepositoryProvider);
  try {
    setState(state::AsyncValue<PlaylistList>::data(co_await repository->getPlaylists()));
  } catch (...) {
    setState(state::AsyncValue<PlaylistList>::error(std::current_exception()));
  }
}

QCoro::Task<void> PlaylistsController::refreshDuePlaylists() { co_return; }

}  // namespace kelv
