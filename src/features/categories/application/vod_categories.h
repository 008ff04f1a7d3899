#pragma once

#include "core/state/providers.h"
#include "domain/entities/channel.h"

#include <vector>

namespace kelv {

[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadMovieCategories(state::Ref& ref);
[[nodiscard]] QCoro::Task<std::vector<ContentCategory>> loadSeriesCategories(state::Ref& ref);

// Movie and series categories in repository order. Locked categories drop out
// only while a PIN is set and the lock is closed; a kids profile alone does
// not filter them (unlike live TV).
inline const state::FutureProvider<std::vector<ContentCategory>> movieCategoriesProvider{
    "movieCategoriesProvider", loadMovieCategories, true};
inline const state::FutureProvider<std::vector<ContentCategory>> seriesCategoriesProvider{
    "seriesCategoriesProvider", loadSeriesCategories, true};

}  // namespace kelv
