#pragma once

#include "core/utils/time_point.h"
#include "data/parsers/m3u_entry.h"
#include "data/services/catalogue_batch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelv {

enum class M3uEntryKind { live, movie, episode };

// Turns the entries of one M3U playlist, in file order, into catalogue rows:
// classifies each as live channel, movie or series episode, gathers episodes
// into series and seasons, and collects the categories. Rows leave in batches
// through the sink, so memory does not grow with the playlist.
class M3uCatalogueBuilder {
 public:
  using Emit = std::function<void(CatalogueBatch&&)>;

  M3uCatalogueBuilder(std::string playlistId, UtcTime now, Emit sink, std::size_t batchRows = 2000);

  void add(const M3uEntry& entry);
  // Emits the seasons and categories and the last partial batch.
  void finish();

  [[nodiscard]] std::int64_t liveCount() const noexcept { return live_; }
  [[nodiscard]] std::int64_t movieCount() const noexcept { return movies_; }
  [[nodiscard]] std::int64_t seriesCount() const noexcept {
    return static_cast<std::int64_t>(seriesOrder_.size());
  }
  [[nodiscard]] std::int64_t episodeCount() const noexcept { return episodes_; }
  [[nodiscard]] std::int64_t categoryCount() const noexcept {
    return static_cast<std::int64_t>(categoryPairs_.size());
  }

  // First rule that holds: series URL, series group, strong numbering, movie
  // group, movie URL; otherwise live.
  [[nodiscard]] static M3uEntryKind classify(const M3uEntry& entry, std::string_view groupName);
  // "\b(vod|movie|movies|film|filme|films)\b", any letter case.
  [[nodiscard]] static bool isVodGroup(std::string_view groupName);
  // The URL's path ends in .mp4, .mkv or .avi, or contains /movie/ (any case).
  [[nodiscard]] static bool looksLikeVodUrl(std::string_view url);

 private:
  struct SeriesState {
    std::int64_t autoEpisode = 0;
    std::map<std::int64_t, std::int64_t> seasonCounts;
  };
  struct Group {
    std::string categoryId;
  };

  const std::string& categoryIdOf(const std::string& groupName);
  void noteCategory(const std::string& groupName, CategoryKind kind);
  void addLive(const M3uEntry& entry, const std::string& groupName);
  void addMovie(const M3uEntry& entry, const std::string& groupName);
  void addEpisode(const M3uEntry& entry, const std::string& groupName);
  void flushIfFull();
  void flush();

  std::string playlistId_;
  UtcTime now_;
  Emit sink_;
  std::size_t batchRows_;
  CatalogueBatch batch_;

  std::int64_t live_ = 0;
  std::int64_t movies_ = 0;
  std::int64_t episodes_ = 0;
  std::unordered_map<std::string, std::string> categoryIds_;  // group name -> "g:" + folded name
  std::unordered_set<std::string> categoryKeys_;              // group name + kind, seen
  std::vector<std::pair<std::string, CategoryKind>> categoryPairs_;
  std::unordered_map<std::string, SeriesState> series_;
  std::vector<std::string> seriesOrder_;
};

}  // namespace kelv
