#pragma once

#include "core/state/providers.h"
#include "domain/entities/channel.h"

#include <string>
#include <vector>

namespace kelv {

[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadLiveCategories(state::Ref& ref);
[[nodiscard]] QCoro::Task<std::vector<std::string>> loadFavoriteChannelIds(state::Ref& ref);

// The live categories in repository order, without those the parental locks hide.
extern const state::FutureProvider<std::vector<ContentCategory>> liveCategoriesProvider;

// The active profile's favourite channel ids, newest first, each once; empty
// without a profile.
extern const state::FutureProvider<std::vector<std::string>> favoriteChannelIdsProvider;

}  // namespace kelv
