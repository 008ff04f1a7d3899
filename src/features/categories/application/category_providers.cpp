#include "features/categories/application/category_providers.h"

#include "core/state/watched_future.h"
#include "domain/repositories/repository_providers.h"
#include "features/categories/application/live_categories.h"
#include "features/categories/application/vod_categories.h"
#include "features/categories/domain/category_ordering.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

#include <numeric>

namespace kelv {
namespace {

QCoro::Task<std::vector<ContentCategory>> watchedCategories(state::Ref& ref, CategoryKind kind) {
  switch (kind) {
    case CategoryKind::live:
      return state::watchedFuture(ref, liveCategoriesProvider);
    case CategoryKind::vod:
      return state::watchedFuture(ref, movieCategoriesProvider);
    case CategoryKind::series:
      break;
  }
  return state::watchedFuture(ref, seriesCategoriesProvider);
}

}  // namespace

QCoro::Task<std::map<std::string, std::int64_t>> loadCategoryCounts(state::Ref& ref, CategoryKind kind) {
  ref.watch(playlistsProvider);
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->countByCategory(kind);
  co_return co_await std::move(query);
}

QCoro::Task<std::set<std::string>> loadHiddenCategories(state::Ref& ref, CategoryKind kind) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  if (profileId.empty()) co_return std::set<std::string>{};
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->getHiddenCategories(profileId, kind);
  co_return co_await std::move(query);
}

QCoro::Task<CategorySortMode> loadCategorySortMode(state::Ref& ref, CategoryKind kind) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  if (profileId.empty()) co_return CategorySortMode::provider;
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->getCategorySortMode(profileId, kind);
  co_return co_await std::move(query);
}

QCoro::Task<std::vector<CategoryEntry>> loadLiveSpecialEntries(state::Ref& ref) {
  ref.watch(customGroupsRevisionProvider);
  const std::string profileId = ref.watch(activeProfileIdProvider);
  const ParentalLock lock = watchParentalLock(ref);
  std::vector<CategoryEntry> entries;
  if (profileId.empty()) co_return entries;
  auto favorites = state::watchedFuture(ref, favoriteChannelIdsProvider);
  const auto library = ref.read(libraryRepositoryProvider);
  const auto channels = ref.read(channelRepositoryProvider);
  auto favoriteIds = co_await std::move(favorites);
  // Counted as the category lists them: without hidden and locked channels.
  auto listed = channels->getChannelsByIds(std::move(favoriteIds));
  auto favoriteChannels = co_await std::move(listed);
  favoriteChannels = lock.filter(std::move(favoriteChannels));
  std::erase_if(favoriteChannels, [](const Channel& c) { return c.hidden; });
  // Named objects, not braced temporaries: GCC 12 may destroy those twice.
  CategoryEntry favoritesEntry;
  favoritesEntry.id = std::string(SpecialCategoryIds::kFavorites);
  favoritesEntry.count = static_cast<std::int64_t>(favoriteChannels.size());
  favoritesEntry.isSpecial = true;
  entries.push_back(std::move(favoritesEntry));
  auto groups = library->getGroups(profileId);
  for (const CustomGroup& g : co_await std::move(groups)) {
    CategoryEntry entry;
    entry.id = SpecialCategoryIds::forGroup(g.id);
    entry.name = g.name;
    entry.count = g.itemCount;
    entry.isSpecial = true;
    entries.push_back(std::move(entry));
  }
  co_return entries;
}

QCoro::Task<CategoryBrowse> loadCategoryBrowse(state::Ref& ref, CategoryKind kind) {
  // Every watch is registered before the first wait.
  auto categoriesTask = watchedCategories(ref, kind);
  auto sortModeTask = state::watchedFuture(ref, categorySortModeProvider(kind));
  auto hiddenTask = state::watchedFuture(ref, hiddenCategoriesProvider(kind));
  auto countsTask = state::watchedFuture(ref, categoryCountsProvider(kind));
  const std::string profileId = ref.watch(activeProfileIdProvider);
  std::optional<QCoro::Task<std::vector<CategoryEntry>>> specialsTask;
  if (kind == CategoryKind::live) specialsTask.emplace(state::watchedFuture(ref, liveSpecialEntriesProvider));
  const auto repository = ref.read(channelRepositoryProvider);

  auto categories = co_await std::move(categoriesTask);
  CategoryBrowse browse;
  browse.sortMode = co_await std::move(sortModeTask);
  const auto hidden = co_await std::move(hiddenTask);
  browse.counts = co_await std::move(countsTask);
  std::vector<std::string> order;
  if (!profileId.empty()) {
    auto orderTask = repository->getCategoryOrder(profileId, kind);
    order = co_await std::move(orderTask);
  }
  for (auto& c : orderCategories(std::move(categories), order, browse.sortMode)) {
    (hidden.contains(c.id) ? browse.hidden : browse.visible).push_back(std::move(c));
  }
  if (specialsTask) browse.specials = co_await std::move(*specialsTask);
  browse.totalCount = std::accumulate(browse.counts.begin(), browse.counts.end(), std::int64_t{0},
                                      [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
  co_return browse;
}

const state::Family<state::FutureProvider<std::map<std::string, std::int64_t>>, CategoryKind>
    categoryCountsProvider{"categoryCountsProvider", loadCategoryCounts, true};

const state::Family<state::FutureProvider<std::set<std::string>>, CategoryKind> hiddenCategoriesProvider{
    "hiddenCategoriesProvider", loadHiddenCategories, true};

const state::Family<state::FutureProvider<CategorySortMode>, CategoryKind> categorySortModeProvider{
    "categorySortModeProvider", loadCategorySortMode, true};

const state::FutureProvider<std::vector<CategoryEntry>> liveSpecialEntriesProvider{
    "liveSpecialEntriesProvider", loadLiveSpecialEntries, true};

const state::Family<state::FutureProvider<CategoryBrowse>, CategoryKind> categoryBrowseProvider{
    "categoryBrowseProvider", loadCategoryBrowse, true};

}  // namespace kelv
