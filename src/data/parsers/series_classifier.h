#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// Season and episode numbering read from a title.
struct EpisodeMatch {
  std::string showTitle;
  std::int64_t season = 1;
  std::int64_t episode = 0;
  std::optional<std::string> episodeTitle;
};

// Tells series episodes from other playlist entries by their title, group
// title or URL. The patterns are matched by hand on UTF-8 bytes, with the
// rules of an ASCII-only "\b" and "\w" and case-insensitive letters; the
// words spelled with a non-Latin first letter (Cyrillic, "Épisode") are found
// after any non-letter, not only after an ASCII word character.
class SeriesClassifier {
 public:
  [[nodiscard]] static std::optional<EpisodeMatch> parseTitle(std::string_view title);
  // "S01E02" or "Season 1 Episode 2" style numbering anywhere in the title.
  [[nodiscard]] static bool hasStrongNumbering(std::string_view title);
  // A "/series/" segment in the URL's path.
  [[nodiscard]] static bool looksLikeSeriesUrl(std::string_view url);

  // The group titles that name a series section ("TV Shows", "Box Sets", …).
  struct SeriesGroupPattern {
    [[nodiscard]] bool hasMatch(std::string_view groupTitle) const;
  };
  static constexpr SeriesGroupPattern seriesGroupPattern{};
};

}  // namespace kelv
