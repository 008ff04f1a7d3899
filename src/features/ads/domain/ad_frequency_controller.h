#pragma once

#include "core/utils/utc_clock.h"
#include "features/ads/domain/ad_configuration.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace kelv {

enum class InterstitialBlock { sessionWarmup, sessionCap, tooSoon, notEnoughActions };

// What survives a restart: the time of the last interstitial.
struct AdFrequencySnapshot {
  std::optional<UtcTime> lastInterstitialAt;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Anything but a parseable ISO-8601 text gives no time.
  [[nodiscard]] static AdFrequencySnapshot fromJson(const nlohmann::ordered_json& json);
  bool operator==(const AdFrequencySnapshot&) const = default;
};

// Caps interstitials (warm-up, per-run cap, spacing, user actions) and backs
// off ad loads after failures. Counters start afresh with every run.
class AdFrequencyController {
 public:
  explicit AdFrequencyController(AdFrequencySnapshot snapshot = {}, UtcClock clock = utcNow,
                                 AdFrequencyPolicy policy = {});

  void recordAction() { ++actions_; }
  // A change of section counts as an action.
  void recordScreenTransition() { ++actions_; }
  [[nodiscard]] std::optional<InterstitialBlock> interstitialBlock() const;
  [[nodiscard]] bool canShowInterstitial() const { return !interstitialBlock(); }
  void recordInterstitialShown();

  [[nodiscard]] bool canLoad() const { return !nextLoadAt_ || clock_() >= *nextLoadAt_; }
  // When the running back-off ends; none when loads are not held back.
  [[nodiscard]] std::optional<UtcTime> nextLoadAt() const { return nextLoadAt_; }
  [[nodiscard]] UtcTime now() const { return clock_(); }
  void recordLoadSuccess();
  void recordLoadFailure();

  [[nodiscard]] AdFrequencySnapshot snapshot() const { return {lastInterstitialAt_}; }

 private:
  UtcClock clock_;
  AdFrequencyPolicy policy_;
  UtcTime sessionStart_;
  std::optional<UtcTime> lastInterstitialAt_;
  int actions_ = 0;
  int shown_ = 0;
  int failures_ = 0;
  std::optional<UtcTime> nextLoadAt_;
};

}  // namespace kelv
