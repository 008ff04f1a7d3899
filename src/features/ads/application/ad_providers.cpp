/*
 * Wires the ad layer's collaborators as providers: whether playback is active, derived from the
 * player, the house feed held as state, and default implementations for the ad service, analytics,
 * clock, consent, remote configuration and platform support. The ad service's feed getter reads
 * the container each time it is called instead of capturing a feed, so feeds published later by
 * the ad manager reach it without a rebuilt service.
 */
#include "features/ads/application/ad_providers.h"

namespace kelv {

const state::Provider<bool> playbackActiveProvider{
    "playbackActiveProvider", [](state::Ref& ref) {
      // A visible player view counts as active whatever the session status is.
      if (ref.watch(playerVisibleProvider)) return true;
      const auto status = ref.watch(playerSessionProvider).playerState.status;
      // Only playing and loading count; any other status is not active.
      return status == PlaybackStatus::playing || status == PlaybackStatus::loading;
    }};

const state::StateProvider<HouseAdFeed> houseAdFeedProvider{"houseAdFeedProvider",
                                                            [](state::Ref&) { return HouseAdFeed{}; }};

const state::Provider<std::shared_ptr<AdService>> adServiceProvider{
    "adServiceProvider", [](state::Ref& ref) -> std::shared_ptr<AdService> {
      auto* container = &ref.container();
      // One securely seeded generator per built service, shared by its weighted creative pick.
      auto random = std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded());
      return std::make_shared<HouseAdService>([container] { return container->read(houseAdFeedProvider); },
                                              [random] { return random->generateDouble(); });
    }};

const state::Provider<std::shared_ptr<AdAnalytics>> adAnalyticsProvider{
    "adAnalyticsProvider",
    [](state::Ref&) -> std::shared_ptr<AdAnalytics> { return std::make_shared<LoggingAdAnalytics>(); }};

const state::Provider<UtcClock> adClockProvider{"adClockProvider",
                                                [](state::Ref&) -> UtcClock { return utcNow; }};

const state::Provider<std::shared_ptr<AdConsentManager>> adConsentManagerProvider{
    "adConsentManagerProvider", [](state::Ref&) -> std::shared_ptr<AdConsentManager> {
      return std::make_shared<NoConsentAdConsentManager>();
    }};

const state::Provider<std::shared_ptr<MonetizationRemoteConfig>> monetizationRemoteConfigProvider{
    "monetizationRemoteConfigProvider", [](state::Ref&) -> std::shared_ptr<MonetizationRemoteConfig> {
      return std::make_shared<DefaultMonetizationRemoteConfig>();
    }};

const state::Provider<bool> adPlatformSupportedProvider{"adPlatformSupportedProvider",
                                                        [](state::Ref&) { return true; }};

}  // namespace kelv
