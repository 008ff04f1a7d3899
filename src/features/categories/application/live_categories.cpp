/*
 * Provides two values for the live section: the catalogue's live categories minus those the
 * parental lock hides, and the active profile's favourite channel ids. Both watch their inputs, so
 * they recompute when playlists, the lock or the active profile change.
 */
#include "features/categories/application/live_categories.h"

#include "domain/repositories/repository_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

#include <algorithm>

namespace kelv {

QCoro::Task<std::vector<ContentCategory>> loadLiveCategories(state::Ref& ref) {
  // Watched only so the list reloads when playlists change; the value is not used.
  ref.watch(playlistsProvider);
  const ParentalLock lock = watchParentalLock(ref);
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->getCategories(CategoryKind::live);
  auto categories = co_await std::move(query);
  std::erase_if(categories, [&lock](const ContentCategory& c) { return lock.hides(c, CategoryKind::live); });
  co_return categories;
}

QCoro::Task<std::vector<std::string>> loadFavoriteChannelIds(state::Ref& ref) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  std::vector<std::string> ids;
  // Without a profile there are no favourites.
  if (profileId.empty()) co_return ids;
  const auto library = ref.read(libraryRepositoryProvider);
  auto query = library->getFavorites(profileId, ContentType::channel);
  // Keeps the repository's order and the first occurrence of each content id; later duplicates are
  // dropped by a linear search.
  for (const Favorite& f : co_await std::move(query)) {
    if (std::find(ids.begin(), ids.end(), f.ref.contentId) == ids.end()) ids.push_back(f.ref.contentId);
  }
  co_return ids;
}

const state::FutureProvider<std::vector<ContentCategory>> liveCategoriesProvider{"liveCategoriesProvider",
                                                                                 loadLiveCategories, true};

const state::FutureProvider<std::vector<std::string>> favoriteChannelIdsProvider{
    "favoriteChannelIdsProvider", loadFavoriteChannelIds, true};

}  // namespace kelv
