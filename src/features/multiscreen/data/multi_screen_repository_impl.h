#pragma once

#include "features/multiscreen/domain/multi_screen_repository.h"

#include <memory>
#include <string>

namespace kelv {

class SettingsStore;

// One settings entry per profile holding the session's compact JSON text.
class MultiScreenRepositoryImpl final : public MultiScreenRepository {
 public:
  static constexpr std::string_view kKeyPrefix = "multi_screen_session.";

  explicit MultiScreenRepositoryImpl(std::shared_ptr<SettingsStore> store);

  QCoro::Task<std::optional<MultiScreenSession>> load(std::string profileId) override;
  QCoro::Task<void> save(std::string profileId, MultiScreenSession session) override;
  // Leaves the entry in place, empty.
  QCoro::Task<void> clear(std::string profileId) override;

  [[nodiscard]] static std::string keyFor(const std::string& profileId);

 private:
  std::shared_ptr<SettingsStore> store_;
};

}  // namespace kelv
