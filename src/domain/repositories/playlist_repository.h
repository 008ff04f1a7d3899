#pragma once

#include "domain/entities/playlist.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace kelv {

// Playlist source records; their passwords live in the secret store.
class PlaylistRepository {
 public:
  virtual ~PlaylistRepository() = default;

  // Smaller priority first, then by name.
  virtual QCoro::Task<std::vector<Playlist>> getPlaylists() = 0;
  virtual QCoro::Task<std::optional<Playlist>> getPlaylist(std::string id) = 0;
  // Inserts or updates in place (the catalogue stays); the source type never changes.
  virtual QCoro::Task<void> savePlaylist(Playlist playlist) = 0;
  // Removes the playlist with its catalogue and guide rows, then its password.
  virtual QCoro::Task<void> deletePlaylist(std::string id) = 0;
  virtual QCoro::Task<void> updateHealth(std::string id, PlaylistHealth health) = 0;
  virtual QCoro::Task<std::optional<std::string>> getSecret(std::string id) = 0;
  virtual QCoro::Task<void> saveSecret(std::string id, std::string password) = 0;
  // False while passwords saved now are lost when the app exits.
  [[nodiscard]] virtual bool secretsPersistent() const = 0;
};

}  // namespace kelv
