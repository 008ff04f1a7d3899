#include "features/home/application/home_content_provider.h"

#include "domain/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr std::size_t kFavoritesShown = 10;
constexpr std::size_t kRecentChannels = 12;
constexpr std::int64_t kHistoryScanned = 30;
constexpr std::int64_t kNewestShown = 16;

std::vector<std::string> firstOf(const std::vector<std::string>& ids, std::size_t count) {
  return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(count, ids.size()))};
}

}  // namespace

// Tasks are made before they are awaited: GCC 12 destroys argument
// temporaries inside a co_await expression twice.
QCoro::Task<HomeContent> loadHomeContent(state::Ref& ref) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  if (profileId.empty()) co_return HomeContent{};
  const auto library = ref.read(libraryRepositoryProvider);
  const auto channels = ref.read(channelRepositoryProvider);
  const auto vod = ref.read(vodRepositoryProvider);
  HomeContent content;

  auto resumeQuery = library->getContinueWatching(profileId);
  const auto resumeEntries = co_await std::move(resumeQuery);
  for (const PlaybackEntry& entry : resumeEntries) {
    ResumeItem item{.entry = entry};
    if (entry.ref.type == ContentType::movie) {
      auto movie = vod->getMovie(entry.ref.contentId);
      item.movie = co_await std::move(movie);
      if (!item.movie) continue;
    } else if (entry.ref.type == ContentType::episode) {
      auto episode = vod->getEpisode(entry.ref.contentId);
      item.episode = co_await std::move(episode);
      if (!item.episode) continue;
      auto series = vod->getSeriesById(item.episode->seriesId);
      item.series = co_await std::move(series);
    } else {
      continue;
    }
    content.continueWatching.push_back(std::move(item));
  }

  auto favoritesQuery = library->getFavorites(profileId);
  const auto favorites = co_await std::move(favoritesQuery);
  std::vector<std::string> channelIds, movieIds, seriesIds;
  for (const Favorite& f : favorites) {
    if (f.ref.type == ContentType::channel) channelIds.push_back(f.ref.contentId);
    if (f.ref.type == ContentType::movie) movieIds.push_back(f.ref.contentId);
    if (f.ref.type == ContentType::series) seriesIds.push_back(f.ref.contentId);
  }

  auto historyQuery = library->getHistory(profileId, kHistoryScanned);
  const auto history = co_await std::move(historyQuery);
  const auto recentIds = recentChannelIds(history, kRecentChannels);

  auto favoriteChannels = channels->getChannelsByIds(firstOf(channelIds, kFavoritesShown));
  content.favoriteChannels = co_await std::move(favoriteChannels);
  auto recentChannels = channels->getChannelsByIds(recentIds);
  content.recentChannels = co_await std::move(recentChannels);
  auto liveNow = channels->getChannels(Page{0, kNewestShown});
  content.liveNow = co_await std::move(liveNow);
  auto recentMovies = vod->getMovies(Page{0, kNewestShown}, std::nullopt, VodSort::recent);
  content.recentMovies = co_await std::move(recentMovies);
  auto recentSeries = vod->getSeries(Page{0, kNewestShown}, VodSort::recent);
  content.recentSeries = co_await std::move(recentSeries);
  auto favoriteMovies = vod->getMoviesByIds(firstOf(movieIds, kFavoritesShown));
  content.favoriteMovies = co_await std::move(favoriteMovies);
  auto favoriteSeries = vod->getSeriesByIds(firstOf(seriesIds, kFavoritesShown));
  content.favoriteSeries = co_await std::move(favoriteSeries);
  co_return content;
}

const state::FutureProvider<HomeContent> homeContentProvider{"homeContentProvider", loadHomeContent, true};

}  // namespace kelv
