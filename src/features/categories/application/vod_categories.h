#pragma once

#include "core/state/providers.h"
#include "domain/entities/channel.h"

#include <vector>

namespace kelv {

[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadMovieCategories(state::Ref& ref);
[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadSeriesCategories(state::Ref& ref);

// Movie and series categories in repository order, without those the
// parental locks hide (the rule of the live TV list).
inline const state::FutureProvider<std::vector<ContentCategory>> movieCategoriesProvider{
    "movieCategoriesProvider", loadMovieCategories, true};
inline const state::FutureProvider<std::vector<ContentCategory>> seriesCategoriesProvider{
    "seriesCategoriesProvider", loadSeriesCategories, true};

}  // namespace kelv
