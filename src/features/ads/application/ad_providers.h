#pragma once

#include "core/state/providers.h"
#include "core/utils/utc_clock.h"
#include "features/ads/application/player_visible.h"
#include "features/ads/data/house_ad_service.h"
#include "features/ads/domain/ad_analytics.h"
#include "features/ads/domain/ad_service.h"
#include "features/player/application/player_session_controller.h"

#include <QRandomGenerator>

#include <memory>

namespace kelv {

inline const state::Provider<bool> playbackActiveProvider{
    "playbackActiveProvider", [](state::Ref& ref) {
      if (ref.watch(playerVisibleProvider)) return true;
      const auto status = ref.watch(playerSessionProvider).playerState.status;
      return status == PlaybackStatus::playing || status == PlaybackStatus::loading;
    }};

// Empty until the ad manager loads the stored feed.
inline const state::StateProvider<HouseAdFeed> houseAdFeedProvider{"houseAdFeedProvider",
                                                                   [](state::Ref&) { return HouseAdFeed{}; }};

inline const state::Provider<std::shared_ptr<AdService>> adServiceProvider{
    "adServiceProvider", [](state::Ref& ref) -> std::shared_ptr<AdService> {
      auto* container = &ref.container();
      auto random = std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded());
      return std::make_shared<HouseAdService>([container] { return container->read(houseAdFeedProvider); },
                                              [random] { return random->generateDouble(); });
    }};

inline const state::Provider<std::shared_ptr<AdAnalytics>> adAnalyticsProvider{
    "adAnalyticsProvider",
    [](state::Ref&) -> std::shared_ptr<AdAnalytics> { return std::make_shared<LoggingAdAnalytics>(); }};

inline const state::Provider<UtcClock> adClockProvider{"adClockProvider",
                                                       [](state::Ref&) -> UtcClock { return utcNow; }};

inline const state::Provider<std::shared_ptr<AdConsentManager>> adConsentManagerProvider{
    "adConsentManagerProvider", [](state::Ref&) -> std::shared_ptr<AdConsentManager> {
      return std::make_shared<NoConsentAdConsentManager>();
    }};

inline const state::Provider<std::shared_ptr<MonetizationRemoteConfig>> monetizationRemoteConfigProvider{
    "monetizationRemoteConfigProvider", [](state::Ref&) -> std::shared_ptr<MonetizationRemoteConfig> {
      return std::make_shared<DefaultMonetizationRemoteConfig>();
    }};

inline const state::Provider<bool> adPlatformSupportedProvider{"adPlatformSupportedProvider",
                                                               [](state::Ref&) { return true; }};

}  // namespace kelv
