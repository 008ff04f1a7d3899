/*
 * Plain value types for the on-demand catalogue: movies, series, seasons and episodes, and the
 * order used for movie and series lists. Series, Season and Episode are linked through seriesId,
 * while VodItem, Series and Episode carry the playlistId of their source. Episode is the only type
 * with behaviour, a short season and episode label. VodSort is stored and read by name through
 * EnumNames.
 */
#pragma once

#include "core/utils/time_point.h"
#include "domain/entities/enum_names.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelv {

// One movie.
struct VodItem {
  std::string id;
  std::string playlistId{};
  std::string title;
  std::string streamUrl;
  std::optional<std::string> posterUrl;
  std::optional<std::string> backdropUrl;
  std::optional<std::string> categoryId;
  std::optional<std::int64_t> year;
  std::optional<std::string> genres;
  std::optional<std::int64_t> durationSeconds;
  std::optional<double> rating;
  std::optional<std::string> plot;
  std::optional<std::string> cast;
  std::optional<std::string> director;
  std::optional<UtcTime> addedAt;
  std::optional<std::string> containerExtension;
};

// A series has no stream of its own; the playable items are Episode values that carry its id in
// seriesId.
struct Series {
  std::string id;
  std::string playlistId;
  std::string title;
  std::optional<std::string> posterUrl;
  std::optional<std::string> backdropUrl;
  std::optional<std::string> categoryId;
  std::optional<std::int64_t> year;
  std::optional<std::string> genres;
  std::optional<double> rating;
  std::optional<std::string> plot;
  std::optional<std::string> cast;
  std::optional<std::string> director;
  std::optional<std::string> trailerId;
  std::optional<UtcTime> addedAt;
  std::optional<std::int64_t> episodeRunTime;
};

// One season of the series named by seriesId; number and episodeCount both default to 0.
struct Season {
  std::string seriesId;
  std::int64_t number = 0;
  std::optional<std::string> name;
  std::optional<std::string> posterUrl;
  std::int64_t episodeCount = 0;
};

struct Episode {
  std::string id;
  std::string seriesId;
  std::string playlistId;
  std::int64_t seasonNumber = 0;
  std::int64_t episodeNumber = 0;
  std::string title;
  std::string streamUrl;
  std::optional<std::string> thumbnailUrl;
  std::optional<std::string> plot;
  std::optional<std::int64_t> durationSeconds;
  std::optional<UtcTime> addedAt;
  std::optional<std::string> containerExtension;

  // "S1 · E3": plain decimal numbers around a middle dot.
  [[nodiscard]] std::string label() const {
    // No zero padding is added: season 12, episode 0 gives "S12 · E0", and a negative number keeps
    // its minus sign.
    return "S" + std::to_string(seasonNumber) + " \u00B7 E" + std::to_string(episodeNumber);
  }
};

// The order of movie and series lists.
enum class VodSort { recent, nameAsc, year, rating };

template <>
struct EnumNames<VodSort> {
  // Names are matched to values by position, so reordering VodSort without reordering these names
  // would change what enumName writes and what enumFromName reads back.
  static constexpr std::array<std::string_view, 4> names{"recent", "nameAsc", "year", "rating"};
};

}  // namespace kelv
