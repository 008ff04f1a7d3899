#pragma once

#include "core/state/container.h"
#include "domain/entities/profile.h"

#include <QCoroTask>

namespace kelv {

// The one way a profile becomes active.
class ProfileSession {
 public:
  // Makes `profile` active and remembers it as the last profile. Asks for no
  // PIN: callers that need one ask first.
  static void select(state::Container& container, const Profile& profile);
  static void select(state::Ref& ref, const Profile& profile) { select(ref.container(), profile); }

  // The start-up step: the last profile becomes active again when it still
  // exists and has no PIN; a profile with a PIN waits for the profile gate.
  static QCoro::Task<void> restoreLast(state::Container& container);
};

}  // namespace kelv
