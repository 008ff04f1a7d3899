#include "app/database_notice.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "features/playlists/application/playlists_controller.h"

namespace kelv {

DatabaseNotice::DatabaseNotice(QObject* parent) : QObject(parent) {
  connect(&DatabaseHealth::instance(), &DatabaseHealth::damagedChanged, this, &DatabaseNotice::changed);
}

DatabaseNotice::DatabaseNotice(state::Container& container, QObject* parent) : DatabaseNotice(parent) {
  attach(container);
}

void DatabaseNotice::attach(state::Container& container) { container_ = &container; }

bool DatabaseNotice::pending() const { return DatabaseHealth::instance().untold(); }

void DatabaseNotice::dismiss() {
  DatabaseHealth::instance().told();
  emit changed();
}

void DatabaseNotice::refreshPlaylists() {
  dismiss();
  if (container_) detach(refreshAll(container_), lcImport(), QStringLiteral("playlist refresh failed"));
}

QCoro::Task<void> DatabaseNotice::refreshAll(state::Container* container) {
  const auto& list = container->read(playlistsProvider);
  const PlaylistList playlists = list.hasValue() ? list.value() : PlaylistList{};
  for (const Playlist& playlist : playlists) {
    if (!playlist.enabled) continue;
    try {
      auto refresh = container->notifier(playlistsProvider).refreshPlaylist(playlist.id);
      co_await std::move(refresh);
    } catch (const AppFailure&) {
      // Logged by the import, health written by the refresh.
    }
  }
}

}  // namespace kelv
