#pragma once

#include "core/async/broadcast.h"
#include "features/ads/domain/ad_configuration.h"
#include "features/ads/domain/ad_eligibility.h"

#include <QColor>
#include <QCoroTask>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>

namespace kelv {

struct AdRequestOptions {
  bool childDirected = false;
  bool nonPersonalized = false;
};

// Colours a native ad receives so that it can match the app.
struct NativeAdTheme {
  QColor surface;
  QColor onSurface;
  QColor onSurfaceVariant;
  QColor primary;
  QColor onPrimary;
};

// A filled inline ad, owned by the ad manager until it is released; slots borrow it.
class LoadedAd {
 public:
  virtual ~LoadedAd() = default;
  // What the slot's view shows, including its "key".
  [[nodiscard]] virtual QVariantMap view() const = 0;
  virtual void dispose() = 0;
};

// A full-screen ad, shown at most once.
class LoadedInterstitial {
 public:
  virtual ~LoadedInterstitial() = default;
  // True when the user saw and dismissed it, false when it failed to show.
  virtual QCoro::Task<bool> show() = 0;
  virtual void dispose() = 0;
};

// Fills ad slots. A load answers none for no fill; a raised error counts the same.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual QCoro::Task<void> initialize(bool isKids, bool flag) = 0;
  virtual QCoro::Task<std::shared_ptr<LoadedAd>> loadBanner(AdPlacement placement, std::string unitId,
                                                            AdRequestOptions options, int width) = 0;
  virtual QCoro::Task<std::shared_ptr<LoadedAd>> loadNative(AdPlacement placement, std::string unitId,
                                                            AdRequestOptions options, NativeAdTemplate layout,
                                                            NativeAdTheme theme) = 0;
  virtual QCoro::Task<std::shared_ptr<LoadedInterstitial>> loadInterstitial(std::string unitId,
                                                                            AdRequestOptions options) = 0;
};

class AdConsentManager {
 public:
  virtual ~AdConsentManager() = default;
  virtual QCoro::Task<AdConsentStatus> refresh(bool isKids) = 0;
  virtual QCoro::Task<AdConsentStatus> showPrivacyOptions() = 0;
  [[nodiscard]] virtual const Broadcast<AdConsentStatus>& changes() const = 0;
};

// No consent is required on this platform and no privacy form exists.
class NoConsentAdConsentManager final : public AdConsentManager {
 public:
  QCoro::Task<AdConsentStatus> refresh(bool) override { co_return AdConsentStatus::notRequired; }
  QCoro::Task<AdConsentStatus> showPrivacyOptions() override { co_return AdConsentStatus::unavailable; }
  [[nodiscard]] const Broadcast<AdConsentStatus>& changes() const override { return changes_; }

 private:
  Broadcast<AdConsentStatus> changes_;
};

// The configuration the ad layer runs with.
class MonetizationRemoteConfig {
 public:
  virtual ~MonetizationRemoteConfig() = default;
  virtual QCoro::Task<AdConfiguration> resolve(AdConfiguration defaults) = 0;
};

class DefaultMonetizationRemoteConfig final : public MonetizationRemoteConfig {
 public:
  QCoro::Task<AdConfiguration> resolve(AdConfiguration defaults) override { co_return defaults; }
};

}  // namespace kelv
