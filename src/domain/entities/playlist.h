#pragma once

#include "core/utils/time_point.h"
#include "domain/entities/enum_names.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

enum class PlaylistSourceType { xtream, m3uUrl, m3uFile, directStream };

template <>
struct EnumNames<PlaylistSourceType> {
  static constexpr std::array<std::string_view, 4> names{"xtream", "m3uUrl", "m3uFile", "directStream"};
};

enum class RefreshInterval { manual, sixHours, twelveHours, daily, disabled };

template <>
struct EnumNames<RefreshInterval> {
  static constexpr std::array<std::string_view, 5> names{"manual", "sixHours", "twelveHours", "daily",
                                                         "disabled"};
};

// Time between automatic re-imports; none for manual and disabled.
struct RefreshIntervalX {
  [[nodiscard]] static constexpr std::optional<std::chrono::seconds> duration(
      RefreshInterval interval) noexcept {
    using namespace std::chrono_literals;
    switch (interval) {
      case RefreshInterval::sixHours:
        return 6h;
      case RefreshInterval::twelveHours:
        return 12h;
      case RefreshInterval::daily:
        return 24h;
      case RefreshInterval::manual:
      case RefreshInterval::disabled:
        return std::nullopt;
    }
    return std::nullopt;
  }
};

enum class PlaylistHealth { unknown, online, slow, offline, authFailed };

template <>
struct EnumNames<PlaylistHealth> {
  static constexpr std::array<std::string_view, 5> names{"unknown", "online", "slow", "offline",
                                                         "authFailed"};
};

// The panel lists an import can do without. When one cannot be fetched, the
// content it would have replaced stays as stored.
enum class OptionalPanelList { vodCategories, vod, seriesCategories, series };

template <>
struct EnumNames<OptionalPanelList> {
  static constexpr std::array<std::string_view, 4> names{"vod_categories", "vod", "series_categories",
                                                         "series"};
};

// One source. The account password lives in the secret store, not here.
struct Playlist {
  std::string id;
  std::string name;
  PlaylistSourceType sourceType = PlaylistSourceType::m3uUrl;
  std::optional<std::string> url;
  std::optional<std::string> username;
  std::optional<std::string> epgUrl;
  std::optional<std::string> logoUrl;
  bool enabled = true;
  std::int64_t priority = 0;
  RefreshInterval refreshInterval = RefreshInterval::daily;
  std::optional<UtcTime> lastUpdated;
  PlaylistHealth health = PlaylistHealth::unknown;
  std::int64_t liveCount = 0;
  std::int64_t vodCount = 0;
  std::int64_t seriesCount = 0;
  std::optional<std::string> userAgent;
  // The lists the last refresh could not fetch: what they hold is older.
  std::vector<OptionalPanelList> notUpdated;

  struct Changes {
    std::optional<std::string> name{};
    std::optional<bool> enabled{};
    std::optional<RefreshInterval> refreshInterval{};
  };

  // Absent values keep the current ones.
  [[nodiscard]] Playlist copyWith(Changes changes) const {
    Playlist copy = *this;
    if (changes.name) copy.name = std::move(*changes.name);
    if (changes.enabled) copy.enabled = *changes.enabled;
    if (changes.refreshInterval) copy.refreshInterval = *changes.refreshInterval;
    return copy;
  }
};

}  // namespace kelv
