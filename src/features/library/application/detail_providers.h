#pragma once

#include "core/state/providers.h"
#include "domain/entities/library.h"
#include "domain/entities/vod.h"
#include "features/library/domain/episode_choice.h"

#include <optional>
#include <string>
#include <vector>

// The data of the movie and series detail pages, one provider entry per id,
// released when no page watches it.
namespace kelv {

using MovieDetailFamily = state::Family<state::FutureProvider<std::optional<VodItem>>, std::string>;
// None when the movie does not exist.
extern const MovieDetailFamily movieDetailProvider;
// The active profile's entry for the movie; none without a profile.
extern const state::Family<state::FutureProvider<std::optional<PlaybackEntry>>, std::string>
    movieResumeProvider;
// At most 6 of the 13 newest movies of the movie's category, never the movie itself.
extern const state::Family<state::FutureProvider<std::vector<VodItem>>, std::string> relatedMoviesProvider;

struct SeriesDetail {
  Series series;
  std::vector<Season> seasons;    // ascending
  std::vector<Episode> episodes;  // by season, then episode
  // The series comes from a panel and its playlist has a stored password:
  // the panel can be asked for its episodes. Asked even with episodes
  // stored, since a refresh keeps those and the panel may have added more.
  bool canFetchEpisodes = false;
  // No episodes stored, and the series comes from a panel whose password
  // cannot be read: the page asks for the password instead.
  bool passwordNeeded = false;
};

// The stored series with its seasons and episodes; none when it does not exist.
extern const state::Family<state::FutureProvider<std::optional<SeriesDetail>>, std::string>
    seriesDetailProvider;
// The active profile's entries of the series' stored episodes.
extern const state::Family<state::FutureProvider<EpisodeProgress>, std::string> seriesProgressProvider;
// Asks the panel for the series' seasons and episodes and stores them (true),
// once per page, when a password exists (false: nothing was sent). A failure
// is the provider's error; invalidating retries.
extern const state::Family<state::FutureProvider<bool>, std::string> seriesEpisodeFetchProvider;

}  // namespace kelv
