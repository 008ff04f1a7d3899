#include "features/library/application/library_providers.h"

#include "domain/repositories/repository_providers.h"
#include "features/categories/application/parental_lock.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/parental_control_controller.h"

namespace kelv {
namespace {

// Watches what a grid depends on; any change makes a new pager from the first page.
VodPageQuery watchedQuery(state::Ref& ref, const state::StateProvider<std::optional<std::string>>& category,
                          const state::StateProvider<VodSort>& sort) {
  ref.watch(playlistsProvider);
  const ParentalLock lock(ref.watch(parentalControlProvider), ref.watch(parentalUnlockedProvider),
                          ref.watch(activeProfileProvider));
  VodPageQuery query;
  query.categoryId = ref.watch(category);
  query.sort = ref.watch(sort);
  query.excludedCategoryIds = lock.hiddenCategoryIds();
  return query;
}

}  // namespace

const state::StateProvider<VodSort> movieSortProvider{"movieSortProvider",
                                                      [](state::Ref&) { return VodSort::recent; }};
const state::StateProvider<VodSort> seriesSortProvider{"seriesSortProvider",
                                                       [](state::Ref&) { return VodSort::recent; }};
const state::StateProvider<std::optional<std::string>> selectedMovieCategoryProvider{
    "selectedMovieCategoryProvider", [](state::Ref&) { return std::optional<std::string>(); }};
const state::StateProvider<std::optional<std::string>> selectedSeriesCategoryProvider{
    "selectedSeriesCategoryProvider", [](state::Ref&) { return std::optional<std::string>(); }};

const state::NotifierProvider<MoviesPager> moviesPagerProvider{
    "moviesPagerProvider",
    [](state::Ref& ref) {
      auto query = watchedQuery(ref, selectedMovieCategoryProvider, movieSortProvider);
      auto repository = ref.read(vodRepositoryProvider);
      return std::make_unique<MoviesPager>(ref, std::move(query), [repository](VodPageQuery q) {
        return repository->getMoviesPage(std::move(q));
      });
    },
    true};

const state::NotifierProvider<SeriesPager> seriesPagerProvider{
    "seriesPagerProvider",
    [](state::Ref& ref) {
      auto query = watchedQuery(ref, selectedSeriesCategoryProvider, seriesSortProvider);
      auto repository = ref.read(vodRepositoryProvider);
      return std::make_unique<SeriesPager>(ref, std::move(query), [repository](VodPageQuery q) {
        return repository->getSeriesPage(std::move(q));
      });
    },
    true};

}  // namespace kelv
