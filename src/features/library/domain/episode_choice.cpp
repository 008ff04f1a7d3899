/*
 * Decides what a series page opens with: the episode to watch next, the position to resume from,
 * the season chips, and the season shown first.
 */
#include "features/library/domain/episode_choice.h"

#include <algorithm>

namespace kelv {

std::optional<Episode> nextEpisodeToWatch(const std::vector<Episode>& episodes,
                                          const EpisodeProgress& progress) {
  if (episodes.empty()) return std::nullopt;
  std::optional<std::size_t> kept;
  const PlaybackEntry* keptEntry = nullptr;
  for (std::size_t i = 0; i < episodes.size(); ++i) {
    const auto it = progress.find(episodes[i].id);
    if (it == progress.end()) continue;
    // Strict > keeps the earliest of equal watchedAt times in episode order, so ties go to the
    // lower index.
    if (!keptEntry || it->second.watchedAt > keptEntry->watchedAt) {
      kept = i;
      keptEntry = &it->second;
    }
  }
  if (!kept) return episodes.front();
  // A finished episode moves on to the following one. For example, with episodes A, B, C and B the
  // latest and finished, C is chosen; a finished C, being last, gives C again.
  if (keptEntry->finished && *kept + 1 < episodes.size()) return episodes[*kept + 1];
  return episodes[*kept];
}

std::optional<std::chrono::seconds> resumePosition(const std::optional<PlaybackEntry>& entry) {
  constexpr std::int64_t kResumeAfterSeconds = 30;
  // Finished entries and positions of 30 seconds or less start from the beginning: a position of
  // 30 gives none, while 31 gives 31 seconds.
  if (!entry || entry->finished || entry->positionSeconds <= kResumeAfterSeconds) return std::nullopt;
  return std::chrono::seconds(entry->positionSeconds);
}

std::vector<SeasonChip> seasonChips(const std::vector<Season>& seasons,
                                    const std::vector<Episode>& episodes) {
  std::map<std::int64_t, SeasonChip> byNumber;
  // Named seasons are entered first; try_emplace then adds numbers known only from episodes
  // without overwriting a name, and the map sorts all chips by number.
  for (const Season& s : seasons) byNumber[s.number] = SeasonChip{s.number, s.name};
  for (const Episode& e : episodes)
    byNumber.try_emplace(e.seasonNumber, SeasonChip{e.seasonNumber, std::nullopt});
  std::vector<SeasonChip> out;
  out.reserve(byNumber.size());
  for (auto& [number, chip] : byNumber) out.push_back(std::move(chip));
  return out;
}

std::int64_t initialSeason(const std::vector<SeasonChip>& chips, const std::vector<Episode>& episodes,
                           const std::optional<Episode>& next) {
  if (next) return next->seasonNumber;
  for (const SeasonChip& chip : chips) {
    const bool hasEpisodes = std::any_of(episodes.begin(), episodes.end(),
                                         [&chip](const Episode& e) { return e.seasonNumber == chip.number; });
    if (hasEpisodes) return chip.number;
  }
  // When no chip has episodes, the first chip is chosen, or season 1 when there are no chips at
  // all.
  return chips.empty() ? 1 : chips.front().number;
}

}  // namespace kelv
