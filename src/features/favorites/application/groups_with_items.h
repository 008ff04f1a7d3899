#pragma once

#include "core/state/providers.h"
#include "features/favorites/domain/group_with_items.h"

#include <vector>

namespace kelv {

[[nodiscard]] QCoro::Task<std::vector<GroupWithItems>> loadGroupsWithItems(state::Ref& ref);

// The active profile's custom groups by sort index with their items;
// episodes are left out and hidden channels kept.
extern const state::FutureProvider<std::vector<GroupWithItems>> groupsWithItemsProvider;

}  // namespace kelv
