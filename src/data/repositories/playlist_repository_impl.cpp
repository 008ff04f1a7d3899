#include "data/repositories/playlist_repository_impl.h"

#include <SQLiteCpp/Statement.h>

namespace kelv {

QCoro::Task<std::vector<Playlist>> PlaylistRepositoryImpl::getPlaylists() {
  SQLite::Statement q(db_->db(), "SELECT id, name FROM playlists ORDER BY priority, name");
  std::vector<Playlist> out;
  while (q.executeStep()) {
    Playlist playlist;
    playlist.id = q.getColumn(0).getString();
    playlist.name = q.getColumn(1).getString();
    out.push_back(std::move(playlist));
  }
  co_return out;
}

}  // namespace kelv
