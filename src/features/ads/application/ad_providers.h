/*
 * Declares the ad layer's providers, through which the ad manager reaches its services, clock,
 * configuration and the player's state; the definitions decide which implementation backs each.
 */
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

// True while a player view is visible or the session is playing or loading; it feeds the playback
// input of ad eligibility.
extern const state::Provider<bool> playbackActiveProvider;

// Empty until the ad manager loads the stored feed.
extern const state::StateProvider<HouseAdFeed> houseAdFeedProvider;

extern const state::Provider<std::shared_ptr<AdService>> adServiceProvider;

extern const state::Provider<std::shared_ptr<AdAnalytics>> adAnalyticsProvider;

extern const state::Provider<UtcClock> adClockProvider;

extern const state::Provider<std::shared_ptr<AdConsentManager>> adConsentManagerProvider;

extern const state::Provider<std::shared_ptr<MonetizationRemoteConfig>> monetizationRemoteConfigProvider;

extern const state::Provider<bool> adPlatformSupportedProvider;

}  // namespace kelv
