#pragma once

#include "core/state/providers.h"
#include "domain/entities/profile.h"

#include <optional>
#include <string>

namespace kelv {

extern const state::StateProvider<std::optional<Profile>> activeProfileProvider;

// The active profile's id, empty when none is active.
extern const state::Provider<std::string> activeProfileIdProvider;

}  // namespace kelv
