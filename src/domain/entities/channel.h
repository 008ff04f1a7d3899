#pragma once

#include "domain/entities/enum_names.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelv {

// One live channel of one playlist.
struct Channel {
  std::string id;
  std::string playlistId;
  std::string name;
  std::string streamUrl;
  std::optional<std::string> tvgId;
  std::optional<std::string> logoUrl;
  std::optional<std::string> categoryId;
  std::optional<std::string> categoryName;
  std::optional<std::int64_t> channelNumber;
  std::optional<std::string> country;
  std::optional<std::string> language;
  std::int64_t catchupDays = 0;
  std::optional<std::string> catchupSource;
  std::int64_t timeshiftHours = 0;
  std::optional<std::string> userAgent;
  std::optional<std::string> referrer;
  bool hidden = false;
  bool pinned = false;

  // The same channel playing another URL (a catch-up URL in its place).
  [[nodiscard]] Channel copyWith(std::string newStreamUrl) const {
    Channel copy = *this;
    copy.streamUrl = std::move(newStreamUrl);
    return copy;
  }

  friend bool operator==(const Channel&, const Channel&) = default;
};

// One category of one kind; `id` is the source's own, unique only within
// its kind and playlist.
struct ContentCategory {
  std::string id;
  std::string name;
  std::string playlistId{};
};

enum class CategoryKind { live, vod, series };

template <>
struct EnumNames<CategoryKind> {
  static constexpr std::array<std::string_view, 3> names{"live", "vod", "series"};
};

// How a profile wants a category list ordered.
enum class CategorySortMode { provider, alphabetical, custom };

template <>
struct EnumNames<CategorySortMode> {
  static constexpr std::array<std::string_view, 3> names{"provider", "alphabetical", "custom"};
};

}  // namespace kelv
