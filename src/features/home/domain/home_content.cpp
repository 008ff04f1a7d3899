/*
 * Builds the title and image a resume card shows from whichever of movie, episode and series are
 * set, and picks distinct channel ids out of a playback history in the order given.
 */
#include "features/home/domain/home_content.h"

#include <algorithm>
#include <set>

namespace kelv {

std::string ResumeItem::title() const {
  if (movie) return movie->title;
  if (series && episode) return series->title + " \u2014 " + episode->label();
  if (episode) return episode->title;
  return {};
}

std::string ResumeItem::imageUrl() const {
  const std::optional<std::string>* candidates[] = {
      movie ? &movie->backdropUrl : nullptr, movie ? &movie->posterUrl : nullptr,
      episode ? &episode->thumbnailUrl : nullptr, series ? &series->backdropUrl : nullptr,
      series ? &series->posterUrl : nullptr};
  // Skips unset entities and URLs that are missing or empty; e.g. a movie with an empty backdrop
  // and a set poster yields the poster.
  for (const auto* candidate : candidates) {
    if (candidate && *candidate && !(*candidate)->empty()) return **candidate;
  }
  return {};
}

double ResumeItem::progress() const noexcept { return entry.progress(); }

std::vector<std::string> recentChannelIds(const std::vector<PlaybackEntry>& history, std::size_t limit) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const PlaybackEntry& e : history) {
    if (ids.size() >= limit) break;
    if (e.ref.type != ContentType::channel || !seen.insert(e.ref.contentId).second) continue;
    ids.push_back(e.ref.contentId);
  }
  return ids;
}

}  // namespace kelv
