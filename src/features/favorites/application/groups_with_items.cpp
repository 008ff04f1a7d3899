/*
 * Builds the active profile's custom groups, each with its channels, movies and series resolved
 * from the repositories and filtered by the parental lock. The loader watches the group revision,
 * the playlists, the active profile and the lock, so a change in any of them runs it again. Groups
 * are read one at a time. A group whose items fail to read keeps its error and no items, while the
 * rest go on.
 */
#include "features/favorites/application/groups_with_items.h"

#include "data/datasources/local/unless_damaged.h"
#include "domain/repositories/repository_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

namespace kelv {

QCoro::Task<std::vector<GroupWithItems>> loadGroupsWithItems(state::Ref& ref) {
  // This is watched only for its changes, and its value is not used.
  ref.watch(customGroupsRevisionProvider);
  // A refresh may bring back items that were not there to be read.
  ref.watch(playlistsProvider);
  const std::string profileId = ref.watch(activeProfileIdProvider);
  const ParentalLock lock = watchParentalLock(ref);
  // The watches above come before this return, so a profile chosen later still runs the loader
  // again.
  if (profileId.empty()) co_return std::vector<GroupWithItems>{};
  const auto library = ref.read(libraryRepositoryProvider);
  const auto channels = ref.read(channelRepositoryProvider);
  const auto vod = ref.read(vodRepositoryProvider);

  auto groupsQuery = library->getGroups(profileId);
  const auto groups = co_await std::move(groupsQuery);
  std::vector<GroupWithItems> out;
  for (const CustomGroup& group : groups) {
    GroupWithItems resolved{.group = group};
    // Each group is read apart: one on a damaged page leaves the others.
    auto itemsQuery = unlessDamaged(library->getGroupItems(group.id), &resolved.itemsError);
    const auto items = co_await std::move(itemsQuery);
    std::vector<std::string> channelIds, movieIds, seriesIds;
    // Ids are split by kind, and episodes and other types match none of the three, so they drop
    // out.
    for (const ContentRef& ref : items) {
      if (ref.type == ContentType::channel) channelIds.push_back(ref.contentId);
      if (ref.type == ContentType::movie) movieIds.push_back(ref.contentId);
      if (ref.type == ContentType::series) seriesIds.push_back(ref.contentId);
    }
    auto channelQuery = channels->getChannelsByIds(std::move(channelIds));
    resolved.channels = co_await std::move(channelQuery);
    // Channels go through the lock's list filter, while movies and series are erased one by one
    // where the lock hides them.
    resolved.channels = lock.filter(std::move(resolved.channels));
    auto movieQuery = vod->getMoviesByIds(std::move(movieIds));
    resolved.movies = co_await std::move(movieQuery);
    std::erase_if(resolved.movies, [&lock](const VodItem& m) { return lock.hides(m); });
    auto seriesQuery = vod->getSeriesByIds(std::move(seriesIds));
    resolved.series = co_await std::move(seriesQuery);
    std::erase_if(resolved.series, [&lock](const Series& s) { return lock.hides(s); });
    out.push_back(std::move(resolved));
  }
  co_return out;
}

const state::FutureProvider<std::vector<GroupWithItems>> groupsWithItemsProvider{"groupsWithItemsProvider",
                                                                                 loadGroupsWithItems, true};

}  // namespace kelv
