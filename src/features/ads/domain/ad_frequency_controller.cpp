/*
 * Applies the frequency policy. Interstitial checks run in the order warm-up, per-run cap, spacing
 * since the last one shown, then user actions, and the first that holds is returned. Load failures
 * back off exponentially from backoffBase, capped at backoffMax, and a success clears the
 * back-off. Only the last interstitial time goes into the snapshot, so spacing spans restarts
 * while the counters start at zero.
 */
#include "features/ads/domain/ad_frequency_controller.h"

#include "core/utils/iso_date_time.h"

#include <algorithm>

namespace kelv {

nlohmann::ordered_json AdFrequencySnapshot::toJson() const {
  return {{"lastInterstitialAt", lastInterstitialAt
                                     ? nlohmann::ordered_json(formatIsoUtc(*lastInterstitialAt))
                                     : nlohmann::ordered_json()}};
}

AdFrequencySnapshot AdFrequencySnapshot::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) return {};
  const auto it = json.find("lastInterstitialAt");
  if (it == json.end() || !it->is_string()) return {};
  return {parseIsoDateTime(it->get_ref<const std::string&>())};
}

AdFrequencyController::AdFrequencyController(AdFrequencySnapshot snapshot, UtcClock clock,
                                             AdFrequencyPolicy policy)
    : clock_(std::move(clock)),
      policy_(policy),
      sessionStart_(clock_()),
      lastInterstitialAt_(snapshot.lastInterstitialAt) {}

std::optional<InterstitialBlock> AdFrequencyController::interstitialBlock() const {
  const UtcTime now = clock_();
  if (now - sessionStart_ < policy_.warmup) return InterstitialBlock::sessionWarmup;
  if (shown_ >= policy_.maxPerRun) return InterstitialBlock::sessionCap;
  // A clock set back keeps the block until the spacing has passed after the stored time.
  if (lastInterstitialAt_ && now - *lastInterstitialAt_ < policy_.minInterval)
    return InterstitialBlock::tooSoon;
  if (actions_ < policy_.minActions) return InterstitialBlock::notEnoughActions;
  return std::nullopt;
}

void AdFrequencyController::recordInterstitialShown() {
  lastInterstitialAt_ = clock_();
  ++shown_;
  // Resetting actions means the next interstitial needs minActions fresh actions as well as
  // minInterval.
  actions_ = 0;
}

void AdFrequencyController::recordLoadSuccess() {
  failures_ = 0;
  nextLoadAt_.reset();
}

void AdFrequencyController::recordLoadFailure() {
  // The exponent uses the failure count before the increment and stops at 10. With a 30s base, the
  // first failure waits 30s, the second 60s and the third 120s. The sixth would wait 960s and is
  // cut to 900s.
  const int exponent = std::clamp(failures_, 0, 10);
  ++failures_;
  const auto wait = std::min<std::chrono::seconds>(policy_.backoffBase * (1 << exponent), policy_.backoffMax);
  nextLoadAt_ = clock_() + wait;
}

}  // namespace kelv
