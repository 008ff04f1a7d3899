#pragma once

#include "domain/entities/playlist.h"
#include "domain/entities/profile.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace kelv {

class ProfileRepository {
 public:
  virtual ~ProfileRepository() = default;
  virtual QCoro::Task<std::optional<Profile>> getProfile(std::string id) = 0;
};

class PlaylistRepository {
 public:
  virtual ~PlaylistRepository() = default;
  virtual QCoro::Task<std::vector<Playlist>> getPlaylists() = 0;
};

}  // namespace kelv
