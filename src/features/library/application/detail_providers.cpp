/*
 * Loads the data behind the movie and series detail pages as future providers keyed by id. Each
 * loader reads repositories through the provider ref and awaits its queries one after another. The
 * resume and progress loaders watch the active profile id rather than read it. The series loader
 * gathers the series, its episodes and its seasons, then checks whether the playlist's stored
 * password allows episodes to be fetched. fetchEpisodes performs that fetch through the import
 * service.
 */
#include "features/library/application/detail_providers.h"

#include "data/services/import_service_provider.h"
#include "domain/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"

#include <algorithm>

namespace kelv {
namespace {

QCoro::Task<std::optional<VodItem>> loadMovie(state::Ref& ref, std::string id) {
  auto repository = ref.read(vodRepositoryProvider);
  auto query = repository->getMovie(std::move(id));
  co_return co_await std::move(query);
}

QCoro::Task<std::optional<PlaybackEntry>> loadResume(state::Ref& ref, std::string id) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  // An empty profile id means there is no active profile, so no library entry is looked up.
  if (profileId.empty()) co_return std::nullopt;
  auto library = ref.read(libraryRepositoryProvider);
  auto query = library->getEntry(profileId, ContentRef{ContentType::movie, std::move(id)});
  co_return co_await std::move(query);
}

QCoro::Task<std::vector<VodItem>> loadRelated(state::Ref& ref, std::string id) {
  // Asks for 13 recent movies so that 6 can still be shown after the movie itself is dropped. For
  // example, 13 results that include the movie leave 12, which are cut to 6.
  constexpr std::int64_t kNewest = 13;
  constexpr std::size_t kShown = 6;
  auto repository = ref.read(vodRepositoryProvider);
  // The id is copied here, not moved, because it is still needed to remove the movie from the
  // results.
  auto read = repository->getMovie(id);
  const auto movie = co_await std::move(read);
  // A missing movie, or one without a category, yields an empty list instead of a query.
  if (!movie || !movie->categoryId) co_return std::vector<VodItem>{};
  auto query = repository->getMovies(Page{0, kNewest}, movie->categoryId, VodSort::recent);
  auto movies = co_await std::move(query);
  std::erase_if(movies, [&id](const VodItem& m) { return m.id == id; });
  if (movies.size() > kShown) movies.resize(kShown);
  co_return movies;
}

// Whether the series' panel can be asked for its episodes: it can with a
// stored password; without one, and none stored, the password is needed first.
QCoro::Task<void> checkEpisodeSource(state::Ref& ref, const std::string& playlistId, SeriesDetail& detail) {
  auto playlists = ref.read(playlistRepositoryProvider);
  auto readPlaylist = playlists->getPlaylist(playlistId);
  const auto playlist = co_await std::move(readPlaylist);
  // Only xtream playlists are checked; a missing playlist or any other source type leaves both
  // flags at their false defaults.
  if (!playlist || playlist->sourceType != PlaylistSourceType::xtream) co_return;
  std::optional<std::string> secret;
  // A secret store that cannot be read counts as no password.
  try {
    auto readSecret = playlists->getSecret(playlistId);
    secret = co_await std::move(readSecret);
  } catch (...) {
  }
  // An empty stored password counts as none. For example, with no password and no stored episodes,
  // canFetchEpisodes is false and passwordNeeded is true; with no password but 10 stored episodes,
  // both flags are false.
  detail.canFetchEpisodes = secret && !secret->empty();
  detail.passwordNeeded = !detail.canFetchEpisodes && detail.episodes.empty();
}

QCoro::Task<std::optional<SeriesDetail>> loadSeries(state::Ref& ref, std::string id) {
  auto repository = ref.read(vodRepositoryProvider);
  auto readSeries = repository->getSeriesById(id);
  auto series = co_await std::move(readSeries);
  if (!series) co_return std::nullopt;
  SeriesDetail detail;
  auto readEpisodes = repository->getEpisodes(id);
  // Episodes must be filled before checkEpisodeSource runs, because it reads detail.episodes to
  // decide passwordNeeded.
  detail.episodes = co_await std::move(readEpisodes);
  auto readSeasons = repository->getSeasons(id);
  detail.seasons = co_await std::move(readSeasons);
  auto check = checkEpisodeSource(ref, series->playlistId, detail);
  co_await std::move(check);
  // The series is moved in last, after the check has used its playlistId.
  detail.series = std::move(*series);
  co_return detail;
}

QCoro::Task<EpisodeProgress> loadProgress(state::Ref& ref, std::string id) {
  const std::string profileId = ref.watch(activeProfileIdProvider);
  EpisodeProgress progress;
  // Without a profile, the progress map is returned empty.
  if (profileId.empty()) co_return progress;
  auto repository = ref.read(vodRepositoryProvider);
  auto library = ref.read(libraryRepositoryProvider);
  auto readEpisodes = repository->getEpisodes(std::move(id));
  // Makes one library lookup per episode, awaited in order; episodes without an entry are absent
  // from the map.
  for (const Episode& episode : co_await std::move(readEpisodes)) {
    auto lookup = library->getEntry(profileId, ContentRef{ContentType::episode, episode.id});
    if (auto entry = co_await std::move(lookup)) progress.emplace(episode.id, std::move(*entry));
  }
  co_return progress;
}

QCoro::Task<bool> fetchEpisodes(state::Ref& ref, std::string id) {
  auto repository = ref.read(vodRepositoryProvider);
  auto playlists = ref.read(playlistRepositoryProvider);
  auto service = ref.read(playlistImportServiceProvider);
  auto readSeries = repository->getSeriesById(id);
  const auto series = co_await std::move(readSeries);
  if (!series) co_return false;
  auto readPlaylist = playlists->getPlaylist(series->playlistId);
  const auto playlist = co_await std::move(readPlaylist);
  if (!playlist) co_return false;
  auto readSecret = playlists->getSecret(playlist->id);
  const auto password = co_await std::move(readSecret);
  // A missing or empty password returns false before anything is sent to the panel.
  if (!password || password->empty()) co_return false;
  auto import = service->importSeriesDetail(*playlist, *password, id);
  co_await std::move(import);
  co_return true;
}

}  // namespace

// Each family is keyed by the movie or series id string and is built from the loader defined
// above.
const MovieDetailFamily movieDetailProvider{"movieDetailProvider", loadMovie, true};
const state::Family<state::FutureProvider<std::optional<PlaybackEntry>>, std::string> movieResumeProvider{
    "movieResumeProvider", loadResume, true};
const state::Family<state::FutureProvider<std::vector<VodItem>>, std::string> relatedMoviesProvider{
    "relatedMoviesProvider", loadRelated, true};
const state::Family<state::FutureProvider<std::optional<SeriesDetail>>, std::string> seriesDetailProvider{
    "seriesDetailProvider", loadSeries, true};
const state::Family<state::FutureProvider<EpisodeProgress>, std::string> seriesProgressProvider{
    "seriesProgressProvider", loadProgress, true};
const state::Family<state::FutureProvider<bool>, std::string> seriesEpisodeFetchProvider{
    "seriesEpisodeFetchProvider", fetchEpisodes, true};

}  // namespace kelv
