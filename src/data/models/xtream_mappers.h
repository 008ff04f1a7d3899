#pragma once

#include "data/models/json_coercion.h"
#include "domain/entities/channel.h"
#include "domain/entities/vod.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {

class XtreamUrlBuilder;

// Turns one element of a panel answer into a catalogue entity, or into none
// when it cannot be used. Pure: never throws on content, never logs.
class XtreamMappers {
 public:
  using Keys = std::span<const std::string_view>;

  [[nodiscard]] static std::optional<ContentCategory> category(const JsonValue& value);
  [[nodiscard]] static std::optional<Channel> liveStream(const JsonValue& value, std::string_view playlistId,
                                                         const XtreamUrlBuilder& urls);
  [[nodiscard]] static std::optional<VodItem> vodStream(const JsonValue& value, std::string_view playlistId,
                                                        const XtreamUrlBuilder& urls);
  [[nodiscard]] static std::optional<Series> series(const JsonValue& value, std::string_view playlistId);
  [[nodiscard]] static std::pair<std::vector<Season>, std::vector<Episode>> seriesInfo(
      const JsonValue& info, std::string_view seriesId, std::string_view playlistId,
      const XtreamUrlBuilder& urls);
  // "not_object", "missing_id", "missing_name" or "unknown".
  [[nodiscard]] static std::string_view skipReason(const JsonValue& value, Keys idKeys, Keys nameKeys);

  // Key sets of the skip reasons per list.
  static constexpr std::array<std::string_view, 1> kStreamIdKeys{"stream_id"};
  static constexpr std::array<std::string_view, 1> kStreamNameKeys{"name"};
  static constexpr std::array<std::string_view, 3> kSeriesIdKeys{"series_id", "id", "num"};
  static constexpr std::array<std::string_view, 2> kSeriesNameKeys{"name", "title"};

  [[nodiscard]] static std::optional<std::int64_t> yearFromDate(const std::optional<std::string>& date);
};

}  // namespace kelv
