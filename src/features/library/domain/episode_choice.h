#pragma once

#include "domain/entities/library.h"
#include "domain/entities/vod.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// A profile's entries by episode id, holding only the episodes that have one.
using EpisodeProgress = std::map<std::string, PlaybackEntry>;

// The episode to offer next: after the latest-watched one when it is
// finished (itself when it is the last), the latest-watched one otherwise,
// the first episode when none was watched. Ties in watched time keep the
// earlier episode.
[[nodiscard]] std::optional<Episode> nextEpisodeToWatch(const std::vector<Episode>& episodes,
                                                        const EpisodeProgress& progress);

// The saved position to offer resuming from: only for an unfinished entry
// past 30 seconds, the threshold the playback session resumes at.
[[nodiscard]] std::optional<std::chrono::seconds> resumePosition(const std::optional<PlaybackEntry>& entry);

struct SeasonChip {
  std::int64_t number = 0;
  std::optional<std::string> name;

  friend bool operator==(const SeasonChip&, const SeasonChip&) = default;
};

// The seasons the panel lists together with every season that has episodes,
// ascending: a listed season without episodes still gets its chip, and
// episodes of an unlisted season are never out of reach.
[[nodiscard]] std::vector<SeasonChip> seasonChips(const std::vector<Season>& seasons,
                                                  const std::vector<Episode>& episodes);

// The season a page opens on: that of the next episode, else the first
// season with episodes, else the first chip (1 without any).
[[nodiscard]] std::int64_t initialSeason(const std::vector<SeasonChip>& chips,
                                         const std::vector<Episode>& episodes,
                                         const std::optional<Episode>& next);

}  // namespace kelv
