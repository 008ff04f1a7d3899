#pragma once

#include "core/state/providers.h"
#include "domain/entities/profile.h"

#include <QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

using ProfileList = std::vector<Profile>;

// The profile list (oldest first) and the operations that change profiles;
// every change reloads the list.
// The named options of ProfilesController::createProfile.
struct NewProfileOptions {
  bool isKids = false;
  // Absent or empty: no PIN. Hashed exactly as typed.
  std::optional<std::string> pin;
};

class ProfilesController : public state::Notifier<state::AsyncValue<ProfileList>> {
 public:
  explicit ProfilesController(state::Ref& ref);

  // Loads the list from the repository.
  QCoro::Task<ProfileList> build();
  // The list once the current load has settled; throws the load's error.
  QCoro::Task<ProfileList> profiles();

  // Stores a new profile (trimmed name, new id, default subtitle style) and
  // returns it; it is not made active.
  QCoro::Task<Profile> createProfile(std::string name, std::int64_t avatarIndex,
                                     NewProfileOptions options = {});
  QCoro::Task<void> updateProfile(Profile profile);
  // Also clears the active profile when it is the one deleted.
  QCoro::Task<void> deleteProfile(std::string id);

 private:
  QCoro::Task<void> reload();

  int generation_ = 0;
};

extern const state::NotifierProvider<ProfilesController> profilesProvider;

}  // namespace kelv
