/*
 * Declares the hooks the ad layer reports through, one per event from request to interstitial
 * dismissal, together with an implementation that logs them.
 */
#pragma once

#include "features/ads/domain/ad_placement.h"

#include <QString>

#include <chrono>

namespace kelv {

// Every hook takes the placement, so an implementation can break events down per slot.
class AdAnalytics {
 public:
  virtual ~AdAnalytics() = default;
  virtual void adRequested(AdPlacement placement) = 0;
  virtual void adLoaded(AdPlacement placement, std::chrono::nanoseconds took) = 0;
  virtual void adFailed(AdPlacement placement, const QString& reason) = 0;
  virtual void adImpression(AdPlacement placement) = 0;
  virtual void interstitialShown(AdPlacement placement) = 0;
  virtual void interstitialDismissed(AdPlacement placement) = 0;
};

// One info line under "ads" per event: "loaded homeInline 12ms".
class LoggingAdAnalytics final : public AdAnalytics {
 public:
  void adRequested(AdPlacement placement) override;
  void adLoaded(AdPlacement placement, std::chrono::nanoseconds took) override;
  void adFailed(AdPlacement placement, const QString& reason) override;
  void adImpression(AdPlacement placement) override;
  void interstitialShown(AdPlacement placement) override;
  void interstitialDismissed(AdPlacement placement) override;
};

}  // namespace kelv
