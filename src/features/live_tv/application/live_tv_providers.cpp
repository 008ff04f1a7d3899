/*
 * Defines the live TV providers and their loaders. loadLiveChannels watches the playlists, the
 * selected category, the active profile and the parental lock, so a change to any of them reloads
 * the list. Favourites and custom groups resolve to explicit channel ids; other categories query
 * one page of at most kLiveChannelLimit channels. Either way, the parental lock filters the
 * result. loadLiveNowNext depends on the channel list and the guide version: it gathers the guide
 * ids of the listed channels and asks the guide repository for their now/next at the current time.
 */
#include "features/live_tv/application/live_tv_providers.h"

#include "domain/repositories/repository_providers.h"
#include "features/categories/application/special_channel_ids.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

#include <chrono>

namespace kelv {

QCoro::Task<std::vector<Channel>> loadLiveChannels(state::Ref& ref) {
  // Every watch happens before the first suspension: the element may be
  // gone by the time the query returns.
  ref.watch(playlistsProvider);
  const std::optional<std::string> category = ref.watch(selectedLiveCategoryProvider);
  // A custom group category also depends on the groups revision, so editing a group reloads its
  // channels.
  if (SpecialCategoryIds::groupIdOf(category)) ref.watch(customGroupsRevisionProvider);
  const std::string profileId = ref.watch(activeProfileIdProvider);
  const ParentalLock lock = watchParentalLock(ref);
  // Read rather than watched, so the repositories are not dependencies.
  const auto repository = ref.read(channelRepositoryProvider);
  const auto library = ref.read(libraryRepositoryProvider);
  // Favourites and custom groups list their own channels, without the limit
  // and without hidden ones.
  auto special = resolveSpecialChannelIdsWith(library, profileId, category);
  const auto specialIds = co_await std::move(special);
  if (specialIds) {
    auto byIds = repository->getChannelsByIds(*specialIds);
    auto channels = co_await std::move(byIds);
    // Hidden channels are removed before the parental lock filter.
    std::erase_if(channels, [](const Channel& c) { return c.hidden; });
    co_return lock.filter(std::move(channels));
  }
  // Tasks are made before they are awaited: GCC 12 destroys argument
  // temporaries inside a co_await expression twice.
  auto query =
      repository->getChannels(Page{0, kLiveChannelLimit}, category,
                              profileId.empty() ? std::nullopt : std::optional<std::string>(profileId));
  auto channels = co_await std::move(query);
  co_return lock.filter(std::move(channels));
}

QCoro::Task<std::map<std::string, NowNext>> loadLiveNowNext(state::Ref& ref) {
  // A finished guide import bumps the version: the programmes are read again.
  ref.watch(epgVersionProvider);
  const auto& listed = ref.watch(liveChannelsProvider);
  const bool settled = !listed.isLoading();
  // A settled channel list is used as it is, or its error is rethrown. While it is still loading,
  // the loader awaits the provider's future below; the watch above has already recorded the
  // dependency.
  if (settled && listed.hasError()) std::rethrow_exception(listed.error());
  std::optional<std::vector<Channel>> channels;
  if (settled) channels = listed.value();
  const auto repository = ref.read(epgRepositoryProvider);
  auto& container = ref.container();
  if (!channels) channels = co_await container.future(liveChannelsProvider);

  std::vector<std::string> tvgIds;
  for (const Channel& channel : *channels) {
    // Channels with no guide id, or an empty one, add nothing to the query.
    if (channel.tvgId && !channel.tvgId->empty()) tvgIds.push_back(*channel.tvgId);
  }
  // With no guide ids there is nothing to ask for, so the result is an empty map with no query.
  if (tvgIds.empty()) co_return std::map<std::string, NowNext>{};
  // The current time, truncated to milliseconds, picks which programme counts as now.
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  auto query = repository->getNowNextBatch(std::move(tvgIds), now);
  co_return co_await std::move(query);
}

// Starts absent, which lists all channels.
const state::StateProvider<std::optional<std::string>> selectedLiveCategoryProvider{
    "selectedLiveCategoryProvider", [](state::Ref&) { return std::optional<std::string>(); }};

const state::FutureProvider<std::vector<Channel>> liveChannelsProvider{"liveChannelsProvider",
                                                                       loadLiveChannels, true};

const state::FutureProvider<std::map<std::string, NowNext>> liveNowNextProvider{"liveNowNextProvider",
                                                                                loadLiveNowNext, true};

}  // namespace kelv
