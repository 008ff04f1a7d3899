#pragma once

#include "core/state/container.h"
#include "domain/entities/profile.h"
#include "domain/repositories/profile_repository.h"
#include "routing/app_router.h"
#include "support/temp_database.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace kelv::test {

// The real profile store, with switches that make loads or saves fail.
class SwitchableProfileRepository final : public ProfileRepository {
 public:
  explicit SwitchableProfileRepository(std::shared_ptr<ProfileRepository> real) : real_(std::move(real)) {}

  QCoro::Task<std::vector<Profile>> getProfiles() override;
  QCoro::Task<std::optional<Profile>> getProfile(std::string id) override;
  QCoro::Task<void> saveProfile(Profile profile) override;
  QCoro::Task<void> deleteProfile(std::string id) override;

  bool failLoads = false;
  bool failSaves = false;
  // Saves wait this long first, so a test can act while one is running.
  int saveDelayMs = 0;

 private:
  std::shared_ptr<ProfileRepository> real_;
};

// One container for the whole test program. One playlist exists, so "/home"
// is reachable once a profile is active.
struct GateApp {
  GateApp();

  QTemporaryDir scratch;
  TempDatabase data;
  std::shared_ptr<SwitchableProfileRepository> profiles;
  std::unique_ptr<state::Container> container;
};

GateApp& gateApp();

// Back to a known start: no profiles, none active, nothing failing, at "/profiles".
void resetGate();
Profile addProfile(const std::string& name, std::int64_t avatarIndex = 0, const std::string& pin = {},
                   bool kids = false);
AppRouter& router();
std::optional<Profile> activeProfile();

}  // namespace kelv::test
