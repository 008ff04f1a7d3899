#pragma once

#include "domain/entities/profile.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace kelv {

// Viewer profiles.
class ProfileRepository {
 public:
  virtual ~ProfileRepository() = default;

  // Oldest first.
  virtual QCoro::Task<std::vector<Profile>> getProfiles() = 0;
  virtual QCoro::Task<std::optional<Profile>> getProfile(std::string id) = 0;
  // Inserts or updates in place (favourites and history stay); the first
  // creation time is kept.
  virtual QCoro::Task<void> saveProfile(Profile profile) = 0;
  // Removes the profile with its favourites, groups, history, category
  // preferences and recent searches.
  virtual QCoro::Task<void> deleteProfile(std::string id) = 0;
};

}  // namespace kelv
