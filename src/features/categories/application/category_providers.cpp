/*
 * Defines the asynchronous providers behind the category selector; all are keyed by content kind
 * except the live special entries. The per-kind loaders read counts, hidden ids and sort mode from
 * the channel repository, adjusted for the active profile and the parental lock.
 * loadCategoryBrowse combines them with the ordered catalogue categories and, for live, the
 * favourites and custom-group entries. Reads of the user's own tables go through unlessDamaged so
 * that a damaged table yields an empty value rather than failing the list. The watches each loader
 * registers make it recompute when playlists, profile, lock or groups change.
 */
#include "features/categories/application/category_providers.h"

#include "core/state/watched_future.h"
#include "data/datasources/local/unless_damaged.h"
#include "domain/repositories/repository_providers.h"
#include "features/categories/application/live_categories.h"
#include "features/categories/application/special_channel_ids.h"
#include "features/categories/application/vod_categories.h"
#include "features/categories/domain/category_ordering.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kelv {
namespace {

// Series is returned after the switch so that every path, including an out-of-range kind, returns
// a task.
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
  // Watched only so the counts recompute when playlists change; the value is not used.
  ref.watch(playlistsProvider);
  const ParentalLock lock = watchParentalLock(ref);
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->countByCategory(kind);
  auto counts = co_await std::move(query);
  // With the lock disengaged, the repository's counts are returned unchanged.
  if (!lock.engaged()) co_return counts;
  // Counted as the lists show them: without what the lock hides. A lock names
  // one playlist's category, and ids repeat across playlists.
  for (const std::string& id : lock.hiddenInEveryPlaylist(kind)) counts.erase(id);
  // For locks tied to one playlist, the locked items are counted and subtracted: an id with 50
  // items over two playlists, 20 of them locked in one, drops to 30. An id reaching zero or below
  // is removed.
  auto locked = lock.hiddenCategories(kind);
  auto lockedQuery = repository->countInCategories(kind, locked);
  const auto lockedCounts = co_await std::move(lockedQuery);
  // Both sizes bound the loop, so a shorter result leaves the remaining pairs unsubtracted.
  for (std::size_t i = 0; i < locked.size() && i < lockedCounts.size(); ++i) {
    const auto it = counts.find(locked[i].second);
    if (it != counts.end() && (it->second -= lockedCounts[i]) <= 0) counts.erase(it);
  }
  // Locks on single channels apply only to live.
  if (kind != CategoryKind::live || lock.lockedChannelIds().empty()) co_return counts;
  std::vector<std::string> ids(lock.lockedChannelIds().begin(), lock.lockedChannelIds().end());
  auto lockedChannels = repository->getChannelsByIds(std::move(ids));
  // Channels the user hid are already left out of the live counts, and those in a locked category
  // were subtracted above. A channel without a category counts under "".
  for (const Channel& c : co_await std::move(lockedChannels)) {
    // Those of a locked category are not counted already.
    if (!c.hidden && !lock.hidesCategory(kind, c.playlistId, c.categoryId))
      --counts[c.categoryId.value_or("")];
  }
  co_return counts;
}

QCoro::Task<std::set<std::string>> loadHiddenCategories(state::Ref& ref, CategoryKind kind) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  // Without a profile nothing is hidden.
  if (profileId.empty()) co_return std::set<std::string>{};
  const auto repository = ref.read(channelRepositoryProvider);
  // A damaged table of the user's orders hides nothing rather than the list.
  auto query = unlessDamaged(repository->getHiddenCategories(profileId, kind));
  co_return co_await std::move(query);
}

QCoro::Task<CategorySortMode> loadCategorySortMode(state::Ref& ref, CategoryKind kind) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  // Without a profile the catalogue's own order is used.
  if (profileId.empty()) co_return CategorySortMode::provider;
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = unlessDamaged(repository->getCategorySortMode(profileId, kind));
  co_return co_await std::move(query);
}

QCoro::Task<std::vector<CategoryEntry>> loadLiveSpecialEntries(state::Ref& ref) {
  // Watched so that adding, renaming or removing a group recomputes the entries.
  ref.watch(customGroupsRevisionProvider);
  const std::string profileId = ref.watch(activeProfileIdProvider);
  const ParentalLock lock = watchParentalLock(ref);
  std::vector<CategoryEntry> entries;
  // The watches above are registered before this early return, so the entries recompute once a
  // profile becomes active.
  if (profileId.empty()) co_return entries;
  auto favorites = state::watchedFuture(ref, favoriteChannelIdsProvider);
  const auto library = ref.read(libraryRepositoryProvider);
  const auto channels = ref.read(channelRepositoryProvider);
  // Shared by every unlessDamaged call below that records an error; each std::exchange reads it
  // and resets it to null, so the next read starts clean.
  std::exception_ptr unreadable;
  // Counted as the category lists them: known channels, neither hidden nor
  // locked. Channels on a damaged page leave the count unsaid, not the entry.
  const auto listed = [&](std::vector<std::string> ids) -> QCoro::Task<std::optional<std::int64_t>> {
    auto query = unlessDamaged(channels->getChannelsByIds(std::move(ids)), &unreadable);
    auto found = co_await std::move(query);
    if (std::exchange(unreadable, nullptr)) co_return std::nullopt;
    const auto shown = lock.filter(std::move(found));
    co_return std::ranges::count_if(shown, [](const Channel& c) { return !c.hidden; });
  };
  // Each entry is read apart: favourites that cannot be read leave their
  // entry out; a group whose items cannot be read is listed by its name.
  auto readFavorites = unlessDamaged(std::move(favorites), &unreadable);
  auto favoriteIds = co_await std::move(readFavorites);
  // The favourites entry is added only when the ids could be read; its count may still be empty if
  // the channels could not be.
  if (!std::exchange(unreadable, nullptr)) {
    // Named objects, not braced temporaries: GCC 12 may destroy those twice.
    CategoryEntry favoritesEntry;
    favoritesEntry.id = std::string(SpecialCategoryIds::kFavorites);
    auto favoriteCount = listed(std::move(favoriteIds));
    favoritesEntry.count = co_await std::move(favoriteCount);
    favoritesEntry.isSpecial = true;
    entries.push_back(std::move(favoritesEntry));
  }
  auto groups = unlessDamaged(library->getGroups(profileId));
  for (const CustomGroup& g : co_await std::move(groups)) {
    CategoryEntry entry;
    entry.id = SpecialCategoryIds::forGroup(g.id);
    entry.name = g.name;
    entry.isSpecial = true;
    // When the group's channel ids cannot be resolved, the entry keeps its name but no count. An
    // unset id list counts as empty, giving 0.
    auto resolved = unlessDamaged(resolveSpecialChannelIdsWith(library, profileId, entry.id), &unreadable);
    auto ids = co_await std::move(resolved);
    if (!std::exchange(unreadable, nullptr)) {
      auto count = listed(ids.value_or(std::vector<std::string>{}));
      entry.count = co_await std::move(count);
    }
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
  // The user's own order and special entries: a damaged table of theirs
  // leaves them out, not the catalogue's categories.
  if (!profileId.empty()) {
    auto orderTask = unlessDamaged(repository->getCategoryOrder(profileId, kind));
    order = co_await std::move(orderTask);
  }
  // Categories in the hidden set are kept in browse.hidden rather than dropped, so the selector
  // can still offer to restore them.
  for (auto& c : orderCategories(std::move(categories), order, browse.sortMode)) {
    (hidden.contains(c.id) ? browse.hidden : browse.visible).push_back(std::move(c));
  }
  if (specialsTask) {
    // A failure of the special entries leaves browse.specials empty and keeps the rest.
    auto specials = unlessDamaged(std::move(*specialsTask));
    browse.specials = co_await std::move(specials);
  }
  // Sums every count, including the "" key and categories in browse.hidden.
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
