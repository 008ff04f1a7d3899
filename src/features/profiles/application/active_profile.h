#pragma once

#include "core/state/providers.h"
#include "domain/entities/profile.h"

#include <optional>
#include <string>

namespace kelv {

inline const state::StateProvider<std::optional<Profile>> activeProfileProvider{
    "activeProfileProvider", [](state::Ref&) { return std::optional<Profile>(); }};

// The active profile's id, empty when none is active.
inline const state::Provider<std::string> activeProfileIdProvider{
    "activeProfileIdProvider", [](state::Ref& ref) {
      const auto& profile = ref.watch(activeProfileProvider);
      return profile ? profile->id : std::string();
    }};

}  // namespace kelv
