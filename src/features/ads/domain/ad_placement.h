/*
 * Names the ad slots and their formats. The six inline placements come first and are native,
 * contentTransition is the only interstitial, and the rest are banners. adFormatOf relies on this
 * declaration order. The name tables and kAdPlacements list the values in the same order.
 */
#pragma once

#include "domain/entities/enum_names.h"

#include <array>
#include <string_view>

namespace kelv {

enum class AdFormat { banner, native, interstitial };

// One value per ad slot; its name is what log lines and view keys carry.
enum class AdPlacement {
  // Placements up to favoritesInline count as native by position; a placement added after it would
  // be classed as a banner.
  homeInline,
  liveTvInline,
  moviesInline,
  seriesInline,
  searchInline,
  favoritesInline,
  bannerHome,
  bannerLive,
  bannerMovies,
  bannerSeries,
  playerOverlay,
  contentTransition,
};

template <>
struct EnumNames<AdFormat> {
  static constexpr std::array<std::string_view, 3> names{"banner", "native", "interstitial"};
};
template <>
struct EnumNames<AdPlacement> {
  // Listed in enumerator order, matching kAdPlacements.
  static constexpr std::array<std::string_view, 12> names{
      "homeInline", "liveTvInline", "moviesInline", "seriesInline", "searchInline",  "favoritesInline",
      "bannerHome", "bannerLive",   "bannerMovies", "bannerSeries", "playerOverlay", "contentTransition"};
};

inline constexpr std::array<AdPlacement, 12> kAdPlacements{
    AdPlacement::homeInline,   AdPlacement::liveTvInline,  AdPlacement::moviesInline,
    AdPlacement::seriesInline, AdPlacement::searchInline,  AdPlacement::favoritesInline,
    AdPlacement::bannerHome,   AdPlacement::bannerLive,    AdPlacement::bannerMovies,
    AdPlacement::bannerSeries, AdPlacement::playerOverlay, AdPlacement::contentTransition};

[[nodiscard]] constexpr AdFormat adFormatOf(AdPlacement placement) noexcept {
  if (placement == AdPlacement::contentTransition) return AdFormat::interstitial;
  // Example: searchInline compares below favoritesInline and is native, while bannerLive and
  // playerOverlay are banners.
  return placement <= AdPlacement::favoritesInline ? AdFormat::native : AdFormat::banner;
}

// The layout asked of a native load; the manager always asks for `small`.
enum class NativeAdTemplate { small, medium };

}  // namespace kelv
