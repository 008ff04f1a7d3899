#include "data/repositories/playlist_repository_impl.h"

#include <SQLiteCpp/Statement.h>

namespace kelv {

QCoro::Task<std::vector<Playlist>> PlaylistRepositoryImpl::getPlaylists() {
  SQLite::Statement q(db_->db(), "SELECT id, name FROM playlists ORDER BY priority, name");
  std::vector<Playlist> out;
  while (q.executeStep()) {
    out.push_back({QString::fromStdString(q.getColumn(0).getString()),
                   QString::fromStdString(q.getColumn(1).getString())});
  }
  co_return out;
}

}  // namespace kelv
