/*
 * Declares the SQLite-backed profile repository over a shared AppDatabase and a UtcClock. The
 * clock is consulted only when a profile is saved without a creation time.
 */
#pragma once

#include "core/utils/utc_clock.h"
#include "data/datasources/local/app_database.h"
#include "domain/repositories/profile_repository.h"

#include <memory>

namespace kelv {

class ProfileRepositoryImpl final : public ProfileRepository {
 public:
  // `now` stamps a profile saved without a creation time.
  explicit ProfileRepositoryImpl(std::shared_ptr<AppDatabase> db, UtcClock now = utcNow)
      : db_(std::move(db)), now_(std::move(now)) {}

  QCoro::Task<std::vector<Profile>> getProfiles() override;
  QCoro::Task<std::optional<Profile>> getProfile(std::string id) override;
  QCoro::Task<void> saveProfile(Profile profile) override;
  QCoro::Task<void> deleteProfile(std::string id) override;

 private:
  std::shared_ptr<AppDatabase> db_;
  // Read only when the saved profile has no createdAt; on conflict created_at is never updated, so
  // the first stamp stays.
  UtcClock now_;
};

}  // namespace kelv
