/*
 * Builds the default ad configuration and answers per-placement lookups on it. The defaults give
 * each banner and native placement a unit id by its format and share one interstitial id. They
 * turn on every placement but playerOverlay and set list offsets for the six inline placements.
 * Lookups fall back to none, or to kFallbackOffset, when a map lacks the placement.
 */
#include "features/ads/domain/ad_configuration.h"

namespace kelv {
namespace {

// The house-ad service ignores unit ids; these only keep every placement requestable.
constexpr char kBannerUnitId[] = "house-banner";
constexpr char kNativeUnitId[] = "house-native";
constexpr char kInterstitialUnitId[] = "house-interstitial";

}  // namespace

AdConfiguration AdConfiguration::defaults() {
  AdConfiguration config;
  config.interstitialUnitId = kInterstitialUnitId;
  // Interstitial placements get no map entry here; unitIdFor reads interstitialUnitId for them
  // instead.
  for (const AdPlacement placement : kAdPlacements) {
    const AdFormat format = adFormatOf(placement);
    if (format == AdFormat::banner) config.bannerUnitIds[placement] = kBannerUnitId;
    if (format == AdFormat::native) config.nativeUnitIds[placement] = kNativeUnitId;
    // playerOverlay keeps its banner unit id but stays disabled, so eligibility blocks it with
    // placementDisabled.
    if (placement != AdPlacement::playerOverlay) config.enabledPlacements.insert(placement);
  }
  config.inlineOffsets = {{AdPlacement::homeInline, 3},   {AdPlacement::liveTvInline, 8},
                          {AdPlacement::moviesInline, 8}, {AdPlacement::seriesInline, 8},
                          {AdPlacement::searchInline, 4}, {AdPlacement::favoritesInline, 1}};
  return config;
}

std::optional<std::string> AdConfiguration::unitIdFor(AdPlacement placement) const {
  const auto lookup =
      [placement](const std::map<AdPlacement, std::string>& ids) -> std::optional<std::string> {
    const auto it = ids.find(placement);
    return it == ids.end() ? std::nullopt : std::optional(it->second);
  };
  switch (adFormatOf(placement)) {
    case AdFormat::interstitial:
      return interstitialUnitId;
    case AdFormat::native:
      return lookup(nativeUnitIds);
    case AdFormat::banner:
      return lookup(bannerUnitIds);
  }
  // Reached only if the value lies outside the three named formats.
  return std::nullopt;
}

int AdConfiguration::offsetFor(AdPlacement placement) const {
  const auto it = inlineOffsets.find(placement);
  // A placement without an entry, such as bannerHome, gets 8.
  return it == inlineOffsets.end() ? kFallbackOffset : it->second;
}

}  // namespace kelv
