#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/library.h"
#include "domain/entities/vod.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// One unfinished movie or episode with what its card shows.
struct ResumeItem {
  PlaybackEntry entry{};
  std::optional<VodItem> movie{};
  std::optional<Episode> episode{};
  std::optional<Series> series{};  // the episode's series, while it exists

  // The movie's title, else "<series> — S1 · E2", else the episode's title.
  [[nodiscard]] std::string title() const;
  // Backdrop, poster, episode still, series backdrop, series poster: the first present.
  [[nodiscard]] std::string imageUrl() const;
  // Watched share 0..1; 0 below a one-second duration.
  [[nodiscard]] double progress() const noexcept;
};

// What the home page shows for the active profile.
struct HomeContent {
  std::vector<ResumeItem> continueWatching;
  std::vector<Channel> favoriteChannels;  // the 10 newest
  std::vector<Channel> recentChannels;    // up to 12
  std::vector<Channel> liveNow;           // the first 16
  std::vector<VodItem> recentMovies;      // the 16 newest
  std::vector<Series> recentSeries;       // the 16 newest
  std::vector<VodItem> favoriteMovies;    // the 10 newest
  std::vector<Series> favoriteSeries;     // the 10 newest
  // The user's own data a damaged file would not give: those rows are left
  // out and the rest shows (the favourites page shows the failure).
  std::exception_ptr favoritesError{};
  std::exception_ptr historyError{};

  // The favourite movies and series are not consulted.
  [[nodiscard]] bool isEmpty() const noexcept {
    return continueWatching.empty() && favoriteChannels.empty() && recentChannels.empty() &&
           liveNow.empty() && recentMovies.empty() && recentSeries.empty();
  }
};

// The channel ids of `history` (newest first), each once, stopping at `limit`.
[[nodiscard]] std::vector<std::string> recentChannelIds(const std::vector<PlaybackEntry>& history,
                                                        std::size_t limit);

}  // namespace kelv
