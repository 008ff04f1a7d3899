#pragma once

#include "core/state/providers.h"
#include "domain/entities/vod.h"
#include "features/library/application/library_pager.h"

#include <optional>
#include <string>

// The state of the movies and series pages: sort and category (kept for the
// whole run) and the pagers holding the loaded items (dropped with the page).
namespace kelv {

using MoviesPager = LibraryPager<VodItem>;
using SeriesPager = LibraryPager<Series>;

extern const state::StateProvider<VodSort> movieSortProvider;
extern const state::StateProvider<VodSort> seriesSortProvider;
// None lists all categories.
extern const state::StateProvider<std::optional<std::string>> selectedMovieCategoryProvider;
extern const state::StateProvider<std::optional<std::string>> selectedSeriesCategoryProvider;
// The item whose page went back to the grid, until the grid shows again:
// its poster is where the keyboard comes back to.
extern const state::StateProvider<std::optional<std::string>> backFromMovieProvider;
extern const state::StateProvider<std::optional<std::string>> backFromSeriesProvider;

// Without the items of categories the parental locks hide, under "All
// categories" too.
extern const state::NotifierProvider<MoviesPager> moviesPagerProvider;
extern const state::NotifierProvider<SeriesPager> seriesPagerProvider;

}  // namespace kelv
