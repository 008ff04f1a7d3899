/*
 * Holds which profile is active. The state provider starts empty and is set elsewhere; the id
 * provider is derived from it.
 */
#include "features/profiles/application/active_profile.h"

namespace kelv {

const state::StateProvider<std::optional<Profile>> activeProfileProvider{
    "activeProfileProvider", [](state::Ref&) { return std::optional<Profile>(); }};

const state::Provider<std::string> activeProfileIdProvider{"activeProfileIdProvider", [](state::Ref& ref) {
                                                             const auto& profile =
                                                                 ref.watch(activeProfileProvider);
                                                             // Because it watches, the id is recomputed whenever
                                                             // the active profile is set or cleared, and is empty
                                                             // when none is active.
                                                             return profile ? profile->id : std::string();
                                                           }};

}  // namespace kelv
