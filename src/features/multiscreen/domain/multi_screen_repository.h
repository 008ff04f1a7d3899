#pragma once

#include "features/multiscreen/domain/multi_screen_session.h"

#include <QCoroTask>

#include <optional>
#include <string>

namespace kelv {

// The last multi-screen session of each profile.
class MultiScreenRepository {
 public:
  virtual ~MultiScreenRepository() = default;
  // Absent when none is saved or the saved text cannot be read.
  virtual QCoro::Task<std::optional<MultiScreenSession>> load(std::string profileId) = 0;
  virtual QCoro::Task<void> save(std::string profileId, MultiScreenSession session) = 0;
  virtual QCoro::Task<void> clear(std::string profileId) = 0;
};

}  // namespace kelv
