#pragma once

#include "features/ads/domain/ad_configuration.h"

#include <optional>
#include <string>

namespace kelv {

// Ads may be served only under `obtained` or `notRequired`.
enum class AdConsentStatus { unknown, obtained, notRequired, unavailable };

enum class AdBlockReason {
  killSwitch,
  unsupportedPlatform,
  consent,
  offline,
  placementDisabled,
  playback,
  kidsRestricted
};

template <>
struct EnumNames<AdBlockReason> {
  static constexpr std::array<std::string_view, 7> names{"killSwitch",    "unsupportedPlatform", "consent",
                                                         "offline",       "placementDisabled",   "playback",
                                                         "kidsRestricted"};
};

// Equal decisions compare equal, so views react only to real changes.
struct AdDecision {
  bool allowed = true;
  std::optional<AdBlockReason> reason;

  [[nodiscard]] static AdDecision allow() { return {}; }
  [[nodiscard]] static AdDecision block(AdBlockReason why) { return {false, why}; }
  // "allow" or "block(<reason>)".
  [[nodiscard]] std::string toString() const;
  bool operator==(const AdDecision&) const = default;
};

// The state a decision is made on.
struct AdEligibilityInput {
  AdConsentStatus consent = AdConsentStatus::unknown;
  AdConfiguration config;
  bool online = true;
  bool isKids = false;
  bool playbackActive = false;
  bool platformSupported = true;
};

// Whether a placement may show an ad now; the first rule that matches decides.
// Playback and kids profiles block interstitials only.
class AdEligibility {
 public:
  [[nodiscard]] static AdDecision evaluate(const AdEligibilityInput& input, AdPlacement placement);
  [[nodiscard]] static bool mayInitialize(const AdEligibilityInput& input);
};

}  // namespace kelv
