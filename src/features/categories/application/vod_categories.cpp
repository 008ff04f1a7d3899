/*
 * Loads the movie and series category lists for two future providers, with the categories the
 * parental lock hides taken out. Both providers share loadLocked and differ only in the kind they
 * pass. Each load watches the playlists and the lock state, reads the channel repository and
 * filters the repository's list in place.
 */
#include "features/categories/application/vod_categories.h"

#include "domain/repositories/repository_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/parental_lock_state.h"

namespace kelv {
namespace {

QCoro::Task<std::vector<ContentCategory>> loadLocked(state::Ref& ref, CategoryKind kind) {
  // Watched rather than read, so the load is tied to the playlist set as well as to the lock.
  ref.watch(playlistsProvider);
  const ParentalLock lock = watchParentalLock(ref);
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->getCategories(kind);
  auto categories = co_await std::move(query);
  // The lock is asked per category with the kind, and the repository order of what stays is kept.
  std::erase_if(categories, [&lock, kind](const ContentCategory& c) { return lock.hides(c, kind); });
  co_return categories;
}

}  // namespace

QCoro::Task<std::vector<ContentCategory>> loadMovieCategories(state::Ref& ref) {
  return loadLocked(ref, CategoryKind::vod);
}

QCoro::Task<std::vector<ContentCategory>> loadSeriesCategories(state::Ref& ref) {
  return loadLocked(ref, CategoryKind::series);
}

const state::FutureProvider<std::vector<ContentCategory>> movieCategoriesProvider{"movieCategoriesProvider",
                                                                                  loadMovieCategories, true};

const state::FutureProvider<std::vector<ContentCategory>> seriesCategoriesProvider{
    "seriesCategoriesProvider", loadSeriesCategories, true};

}  // namespace kelv
