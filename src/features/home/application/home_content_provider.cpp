#include "features/home/application/home_content_provider.h"

#include "data/datasources/local/unless_damaged.h"
#include "domain/repositories/repository_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr std::size_t kFavoritesShown = 10;
constexpr std::size_t kRecentChannels = 12;
constexpr std::int64_t kHistoryScanned = 30;
constexpr std::int64_t kNewestShown = 16;

// Up to `count` items the lock leaves, in order.
template <class T>
std::vector<T> firstVisible(std::vector<T> items, const ParentalLock& lock, std::size_t count) {
  std::erase_if(items, [&lock](const T& item) { return lock.hides(item); });
  if (items.size() > count) items.resize(count);
  return items;
}

// The first channels of the live list the lock leaves. Pages are read until
// the row is full, the list ends or a bounded scan finds too few (a lock over
// most of a large catalogue).
QCoro::Task<std::vector<Channel>> firstLiveChannels(std::shared_ptr<ChannelRepository> channels,
                                                    ParentalLock lock) {
  constexpr std::int64_t kScanned = 4 * kNewestShown;
  constexpr int kMaxPages = 8;
  std::vector<Channel> out;
  for (int page = 0; page < kMaxPages; ++page) {
    auto query = channels->getChannels(Page{page * kScanned, kScanned});
    const auto found = co_await std::move(query);
    for (const Channel& c : found) {
      if (lock.hides(c)) continue;
      out.push_back(c);
      if (static_cast<std::int64_t>(out.size()) == kNewestShown) co_return out;
    }
    if (static_cast<std::int64_t>(found.size()) < kScanned) break;
  }
  co_return out;
}

// Tasks are made before they are awaited: GCC 12 destroys argument
// temporaries inside a co_await expression twice.
QCoro::Task<HomeContent> readHomeContent(state::Ref& ref) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  const ParentalLock lock = watchParentalLock(ref);
  if (profileId.empty()) co_return HomeContent{};
  const auto library = ref.read(libraryRepositoryProvider);
  const auto channels = ref.read(channelRepositoryProvider);
  const auto vod = ref.read(vodRepositoryProvider);
  HomeContent content;

  auto resumeQuery = unlessDamaged(library->getContinueWatching(profileId), &content.historyError);
  const auto resumeEntries = co_await std::move(resumeQuery);
  for (const PlaybackEntry& entry : resumeEntries) {
    ResumeItem item{.entry = entry};
    if (entry.ref.type == ContentType::movie) {
      auto movie = unlessDamaged(vod->getMovie(entry.ref.contentId));
      item.movie = co_await std::move(movie);
      if (!item.movie || lock.hides(*item.movie)) continue;
    } else if (entry.ref.type == ContentType::episode) {
      auto episode = unlessDamaged(vod->getEpisode(entry.ref.contentId));
      item.episode = co_await std::move(episode);
      if (!item.episode) continue;
      auto series = unlessDamaged(vod->getSeriesById(item.episode->seriesId));
      item.series = co_await std::move(series);
      if (lock.hidesEpisodeOf(item.series)) continue;
    } else {
      continue;
    }
    content.continueWatching.push_back(std::move(item));
  }

  auto favoritesQuery = unlessDamaged(library->getFavorites(profileId), &content.favoritesError);
  const auto favorites = co_await std::move(favoritesQuery);
  std::vector<std::string> channelIds, movieIds, seriesIds;
  for (const Favorite& f : favorites) {
    if (f.ref.type == ContentType::channel) channelIds.push_back(f.ref.contentId);
    if (f.ref.type == ContentType::movie) movieIds.push_back(f.ref.contentId);
    if (f.ref.type == ContentType::series) seriesIds.push_back(f.ref.contentId);
  }

  auto historyQuery = unlessDamaged(library->getHistory(profileId, kHistoryScanned), &content.historyError);
  const auto history = co_await std::move(historyQuery);
  const auto recentIds = recentChannelIds(history, kRecentChannels);

  // Each row reads apart: one that meets a damaged page of the catalogue is
  // left out, and the others show. Every favourite is read: the first ten
  // the lock leaves are shown.
  auto favoriteChannels = unlessDamaged(channels->getChannelsByIds(std::move(channelIds)));
  content.favoriteChannels = co_await std::move(favoriteChannels);
  content.favoriteChannels = firstVisible(std::move(content.favoriteChannels), lock, kFavoritesShown);
  auto recentChannels = unlessDamaged(channels->getChannelsByIds(recentIds));
  content.recentChannels = co_await std::move(recentChannels);
  content.recentChannels = lock.filter(std::move(content.recentChannels));
  auto liveNow = unlessDamaged(firstLiveChannels(channels, lock));
  content.liveNow = co_await std::move(liveNow);
  VodPageQuery newest{.sort = VodSort::recent, .limit = kNewestShown};
  newest.excludedCategories = lock.hiddenCategories(CategoryKind::vod);
  auto recentMovies = unlessDamaged(vod->getMoviesPage(newest));
  content.recentMovies = co_await std::move(recentMovies);
  newest.excludedCategories = lock.hiddenCategories(CategoryKind::series);
  auto recentSeries = unlessDamaged(vod->getSeriesPage(newest));
  content.recentSeries = co_await std::move(recentSeries);
  auto favoriteMovies = unlessDamaged(vod->getMoviesByIds(std::move(movieIds)));
  content.favoriteMovies = co_await std::move(favoriteMovies);
  content.favoriteMovies = firstVisible(std::move(content.favoriteMovies), lock, kFavoritesShown);
  auto favoriteSeries = unlessDamaged(vod->getSeriesByIds(std::move(seriesIds)));
  content.favoriteSeries = co_await std::move(favoriteSeries);
  content.favoriteSeries = firstVisible(std::move(content.favoriteSeries), lock, kFavoritesShown);
  co_return content;
}

}  // namespace

QCoro::Task<HomeContent> loadHomeContent(state::Ref& ref) {
  // What a refresh wrote shows once it ends: a home read meanwhile (or one
  // that failed on a damaged catalogue table) is computed again.
  ref.watch(playlistsProvider);
  auto read = readHomeContent(ref);
  co_return co_await std::move(read);
}

const state::FutureProvider<HomeContent> homeContentProvider{"homeContentProvider", loadHomeContent, true};

}  // namespace kelv
