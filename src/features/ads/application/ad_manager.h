#pragma once

#include "core/async/broadcast.h"
#include "core/state/providers.h"
#include "features/ads/domain/ad_eligibility.h"
#include "features/ads/domain/ad_frequency_controller.h"
#include "features/ads/domain/ad_service.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace kelv {

struct AdManagerState {
  std::optional<AdConfiguration> config;
  AdConsentStatus consent = AdConsentStatus::unknown;
  bool sdkInitialized = false;
  bool started = false;
  bool interstitialVisible = false;
  int generation = 0;  // raised each time every ad is disposed
};

// The ad layer's state holder: loads the configuration, keeps consent up to
// date, decides per placement, loads inline ads and owns them until they are
// released, and shows interstitials within the frequency caps.
class AdManager : public state::Notifier<AdManagerState> {
 public:
  static constexpr char kFrequencyKey[] = "ads_frequency";

  explicit AdManager(state::Ref& ref);
  ~AdManager() override;

  // Once per process, after the first frame.
  QCoro::Task<void> start();
  QCoro::Task<AdConsentStatus> refreshConsent();
  [[nodiscard]] AdDecision decisionFor(AdPlacement placement) const;
  [[nodiscard]] AdEligibilityInput inputFor() const;
  // None when the placement may not show an ad now, or on no fill.
  QCoro::Task<std::shared_ptr<LoadedAd>> loadInline(AdPlacement placement, NativeAdTheme theme, int width);
  void release(const std::shared_ptr<LoadedAd>& ad);
  void reportImpression(AdPlacement placement);
  // True when an interstitial was shown and dismissed.
  QCoro::Task<bool> maybeShowInterstitial();
  // Run before new content starts; a shown interstitial delays it.
  QCoro::Task<void> onContentStart();
  QCoro::Task<void> onSectionChange();
  void recordAction() { frequency_.recordAction(); }
  void disposeAllAds();
  QCoro::Task<AdConsentStatus> showPrivacyOptions();

  [[nodiscard]] const AdFrequencyController& frequency() const noexcept { return frequency_; }
  [[nodiscard]] std::size_t liveAdCount() const noexcept { return liveAds_.size(); }

 private:
  QCoro::Task<void> runStart();
  QCoro::Task<void> ensureSdk();
  QCoro::Task<void> preloadInterstitial();
  QCoro::Task<void> refreshHouseFeed();
  void persistSnapshot();
  void disposeAds();
  [[nodiscard]] bool online() const;
  [[nodiscard]] bool isKids() const;
  [[nodiscard]] AdRequestOptions requestOptions() const;
  void publish(const std::function<void(AdManagerState&)>& change);

  AdFrequencyController frequency_;
  std::vector<std::shared_ptr<LoadedAd>> liveAds_;
  std::shared_ptr<LoadedInterstitial> heldInterstitial_;
  bool preloading_ = false;
  Broadcast<AdConsentStatus>::Subscription consentSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::NotifierProvider<AdManager> adManagerProvider;

// Where a placement's inline slot sits in its list: from the loaded
// configuration, or the defaults while none is loaded.
[[nodiscard]] int inlineAdOffset(const AdManagerState& state, AdPlacement placement);

// One decision per placement, recomputed when the manager's state, the network,
// the active profile or playback changes.
extern const state::Family<state::Provider<AdDecision>, AdPlacement> adDecisionProvider;

}  // namespace kelv
