/*
 * Declares the playlist repository: playlist rows live in the shared AppDatabase, and their
 * passwords live in a separate SecretStore reached through getSecret and saveSecret. Both pointers
 * are dereferenced without checks, so neither may be null.
 */
#pragma once

#include "data/datasources/local/app_database.h"
#include "data/datasources/local/secret_store.h"
#include "domain/repositories/playlist_repository.h"

#include <memory>

namespace kelv {

class PlaylistRepositoryImpl final : public PlaylistRepository {
 public:
  PlaylistRepositoryImpl(std::shared_ptr<AppDatabase> db, std::shared_ptr<SecretStore> secrets)
      : db_(std::move(db)), secrets_(std::move(secrets)) {}

  QCoro::Task<std::vector<Playlist>> getPlaylists() override;
  QCoro::Task<std::optional<Playlist>> getPlaylist(std::string id) override;
  QCoro::Task<void> savePlaylist(Playlist playlist) override;
  QCoro::Task<void> deletePlaylist(std::string id) override;
  QCoro::Task<void> updateHealth(std::string id, PlaylistHealth health) override;
  QCoro::Task<std::optional<std::string>> getSecret(std::string id) override;
  QCoro::Task<void> saveSecret(std::string id, std::string password) override;
  // Forwards to the secret store's persistent() flag.
  [[nodiscard]] bool secretsPersistent() const override { return secrets_->persistent(); }

 private:
  std::shared_ptr<AppDatabase> db_;
  std::shared_ptr<SecretStore> secrets_;
};

}  // namespace kelv
