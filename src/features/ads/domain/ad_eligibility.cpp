/*
 * Decides per placement whether an ad may show. It checks, in a fixed order, the master switch,
 * the platform, consent, connectivity and the placement switch, then two rules that apply to
 * interstitials only. The first failing check names the block reason.
 */
#include "features/ads/domain/ad_eligibility.h"

namespace kelv {
namespace {

bool consentAllows(AdConsentStatus status) {
  return status == AdConsentStatus::obtained || status == AdConsentStatus::notRequired;
}

}  // namespace

std::string AdDecision::toString() const {
  if (allowed || !reason) return "allow";
  return "block(" + std::string(enumName(*reason)) + ")";
}

AdDecision AdEligibility::evaluate(const AdEligibilityInput& input, AdPlacement placement) {
  if (!input.config.enabled) return AdDecision::block(AdBlockReason::killSwitch);
  if (!input.platformSupported) return AdDecision::block(AdBlockReason::unsupportedPlatform);
  // Both unknown and unavailable consent block, so ads wait until consent is resolved.
  if (!consentAllows(input.consent)) return AdDecision::block(AdBlockReason::consent);
  if (!input.online) return AdDecision::block(AdBlockReason::offline);
  if (!input.config.enabledPlacements.count(placement))
    return AdDecision::block(AdBlockReason::placementDisabled);
  // Banner and native placements are allowed at this point whatever the playback state or kids
  // profile.
  if (adFormatOf(placement) != AdFormat::interstitial) return AdDecision::allow();
  if (input.playbackActive) return AdDecision::block(AdBlockReason::playback);
  if (input.isKids) return AdDecision::block(AdBlockReason::kidsRestricted);
  return AdDecision::allow();
}

bool AdEligibility::mayInitialize(const AdEligibilityInput& input) {
  // Connectivity and placement switches are left out here, so the SDK may start while offline or
  // with every placement off.
  return input.config.enabled && input.platformSupported && consentAllows(input.consent);
}

}  // namespace kelv
