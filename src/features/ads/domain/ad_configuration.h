#pragma once

#include "features/ads/domain/ad_placement.h"

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kelv {

// How often interstitials may come and how loads back off after failures.
struct AdFrequencyPolicy {
  std::chrono::seconds minInterval{240};
  int minActions = 3;
  int maxPerRun = 8;
  std::chrono::seconds warmup{60};
  std::chrono::seconds backoffBase{30};
  std::chrono::seconds backoffMax{900};

  bool operator==(const AdFrequencyPolicy&) const = default;
};

// Which placements are on, which ad unit each requests, and where inline
// slots sit in lists. Immutable: replaced as a whole.
struct AdConfiguration {
  static constexpr int kFallbackOffset = 8;

  bool enabled = true;  // the master switch
  std::map<AdPlacement, std::string> bannerUnitIds;
  std::map<AdPlacement, std::string> nativeUnitIds;
  std::string interstitialUnitId;
  std::set<AdPlacement> enabledPlacements;
  AdFrequencyPolicy policy;
  std::map<AdPlacement, int> inlineOffsets;

  [[nodiscard]] static AdConfiguration defaults();
  // By the placement's format; none when its map has no entry.
  [[nodiscard]] std::optional<std::string> unitIdFor(AdPlacement placement) const;
  [[nodiscard]] int offsetFor(AdPlacement placement) const;

  bool operator==(const AdConfiguration&) const = default;
};

}  // namespace kelv
