#pragma once

#include "core/state/providers.h"

#include <QCoroTask>

#include <memory>

namespace kelv {

// The full-screen playback session.
class PlayerSessionController {
 public:
  // Saves the playback position now.
  QCoro::Task<void> flushPosition() { co_return; }
};

inline const state::Provider<std::shared_ptr<PlayerSessionController>> playerSessionProvider{
    "playerSessionProvider", [](state::Ref&) { return std::make_shared<PlayerSessionController>(); }};

}  // namespace kelv
