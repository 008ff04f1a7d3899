#pragma once

#include "app/providers_stores.h"
#include "features/ads/application/ad_manager.h"
#include "features/ads/application/ad_providers.h"
#include "features/ads/data/house_ad_service.h"
#include "support/coro_test.h"
#include "support/wait.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace kelv::test {

// A local house-ad feed of two creatives for every slot, "house-a" and
// "house-b" at weights 1 and 3, stored where the ad layer reads it and put
// in place for an ad manager that has started already. Both show
// `imageUrl` when one is given.
inline void storeHouseFeed(state::Container& container, const std::string& imageUrl = {}) {
  using Json = nlohmann::ordered_json;
  const auto creative = [&imageUrl](const char* id, const char* title, int weight) {
    return Json{{"id", id},
                {"imageUrl", imageUrl},
                {"clickUrl", std::string("https://example.org/") + id},
                {"title", title},
                {"body", "Every channel in one place, on every screen of the house."},
                {"cta", "Learn more"},
                {"placements", Json::array({"*"})},
                {"weight", weight}};
  };
  const Json feed{{"creatives", Json::array({creative("house-a", "Kelv Plus", 1),
                                             creative("house-b", "Kelv on the big screen", 3)})}};
  runTask(container.read(settingsStoreProvider)->writeRaw(HouseAdFeedLoader::kFeedKey, feed.dump()));
  container.set(houseAdFeedProvider, HouseAdFeed::fromJson(feed));
}

// Starts the ad manager (or gives it consent again after a test withdrew
// it) and runs the start's back-off out on the ad clock `now`, so inline
// slots on screen fill at once.
inline void startHouseAds(state::Container& container, UtcTime& now) {
  auto& manager = container.notifier(adManagerProvider);
  runTask(manager.start());
  runTask(manager.refreshConsent());
  drainEvents();
  now += std::chrono::minutes(20);
  manager.disposeAllAds();
}

}  // namespace kelv::test
