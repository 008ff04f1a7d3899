#pragma once

#include "core/state/providers.h"
#include "domain/entities/channel.h"

#include <vector>

namespace kelv {

[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadMovieCategories(state::Ref& ref);
[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadSeriesCategories(state::Ref& ref);

// Movie and series categories in repository order, without those the
// parental locks hide (the rule of the live TV list).
extern const state::FutureProvider<std::vector<ContentCategory>> movieCategoriesProvider;
extern const state::FutureProvider<std::vector<ContentCategory>> seriesCategoriesProvider;

}  // namespace kelv
