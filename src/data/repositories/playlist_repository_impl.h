#pragma once

#include "data/datasources/local/app_database.h"
#include "domain/repositories/repositories.h"

namespace kelv {

class PlaylistRepositoryImpl final : public PlaylistRepository {
 public:
  explicit PlaylistRepositoryImpl(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}
  QCoro::Task<std::vector<Playlist>> getPlaylists() override;

 private:
  std::shared_ptr<AppDatabase> db_;
};

}  // namespace kelv
