/*
 * Defines the grid state for movies and series. The sort and category providers start at recent
 * and at no category. Each pager provider builds a new LibraryPager from a query that watches the
 * playlists, the parental lock, the category and the sort, and fetches pages through the VOD
 * repository.
 */
#include "features/library/application/library_providers.h"

#include "domain/repositories/repository_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/parental_lock_state.h"

namespace kelv {
namespace {

// Watches what a grid depends on; any change makes a new pager from the first page.
VodPageQuery watchedQuery(state::Ref& ref, CategoryKind kind,
                          const state::StateProvider<std::optional<std::string>>& category,
                          const state::StateProvider<VodSort>& sort) {
  // The value is discarded; the watch alone ties the grid to changes in the playlists.
  ref.watch(playlistsProvider);
  const ParentalLock lock = watchParentalLock(ref);
  VodPageQuery query;
  query.categoryId = ref.watch(category);
  query.sort = ref.watch(sort);
  // Hidden categories go into the query itself, so locked items are excluded even when no category
  // is selected.
  query.excludedCategories = lock.hiddenCategories(kind);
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
const state::StateProvider<std::optional<std::string>> backFromMovieProvider{
    "backFromMovieProvider", [](state::Ref&) { return std::optional<std::string>(); }};
const state::StateProvider<std::optional<std::string>> backFromSeriesProvider{
    "backFromSeriesProvider", [](state::Ref&) { return std::optional<std::string>(); }};

const state::NotifierProvider<MoviesPager> moviesPagerProvider{
    "moviesPagerProvider",
    [](state::Ref& ref) {
      auto query = watchedQuery(ref, CategoryKind::vod, selectedMovieCategoryProvider, movieSortProvider);
      // The repository is captured by the fetch lambda, which the pager calls for the first page
      // and for every later one.
      auto repository = ref.read(vodRepositoryProvider);
      // The pager sets the limit and afterId on the query itself; the lambda only forwards each
      // query it receives.
      return std::make_unique<MoviesPager>(ref, std::move(query), [repository](VodPageQuery q) {
        return repository->getMoviesPage(std::move(q));
      });
    },
    true};

const state::NotifierProvider<SeriesPager> seriesPagerProvider{
    "seriesPagerProvider",
    [](state::Ref& ref) {
      auto query =
          watchedQuery(ref, CategoryKind::series, selectedSeriesCategoryProvider, seriesSortProvider);
      auto repository = ref.read(vodRepositoryProvider);
      return std::make_unique<SeriesPager>(ref, std::move(query), [repository](VodPageQuery q) {
        return repository->getSeriesPage(std::move(q));
      });
    },
    true};

}  // namespace kelv
