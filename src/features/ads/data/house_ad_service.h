#pragma once

#include "data/datasources/local/settings_store.h"
#include "features/ads/data/house_ad_feed.h"
#include "features/ads/domain/ad_service.h"

#include <functional>
#include <memory>

namespace kelv {

// A house creative filling one placement; holds nothing to release.
class HouseLoadedAd final : public LoadedAd {
 public:
  static constexpr int kBannerHeight = 64;
  static constexpr int kNativeHeight = 112;

  HouseLoadedAd(AdPlacement placement, HouseCreative creative, int height)
      : placement_(placement), creative_(std::move(creative)), height_(height) {}

  // key ("house-ad-<placement>-<id>"), id, clickUrl, title, body, cta, imageUrl, height.
  [[nodiscard]] QVariantMap view() const override;
  void dispose() override {}

  [[nodiscard]] AdPlacement placement() const noexcept { return placement_; }
  [[nodiscard]] const HouseCreative& creative() const noexcept { return creative_; }
  [[nodiscard]] int height() const noexcept { return height_; }

 private:
  AdPlacement placement_;
  HouseCreative creative_;
  int height_;
};

// Serves banner and native placements from the current house feed; has no
// interstitials. Every request reads the feed afresh.
class HouseAdService final : public AdService {
 public:
  using FeedSource = std::function<HouseAdFeed()>;

  HouseAdService(FeedSource feed, UnitRandom random) : feed_(std::move(feed)), random_(std::move(random)) {}

  QCoro::Task<void> initialize(bool, bool) override { co_return; }
  QCoro::Task<std::shared_ptr<LoadedAd>> loadBanner(AdPlacement placement, std::string, AdRequestOptions,
                                                    int) override;
  QCoro::Task<std::shared_ptr<LoadedAd>> loadNative(AdPlacement placement, std::string, AdRequestOptions,
                                                    NativeAdTemplate, NativeAdTheme) override;
  QCoro::Task<std::shared_ptr<LoadedInterstitial>> loadInterstitial(std::string, AdRequestOptions) override {
    co_return std::shared_ptr<LoadedInterstitial>();
  }

 private:
  [[nodiscard]] std::shared_ptr<LoadedAd> serve(AdPlacement placement, int height) const;

  FeedSource feed_;
  UnitRandom random_;
};

// The feed stored under "house_ads_feed"; no remote feed is fetched.
class HouseAdFeedLoader {
 public:
  static constexpr char kFeedKey[] = "house_ads_feed";

  HouseAdFeedLoader(std::shared_ptr<SettingsStore> settings, std::string feedUrl)
      : settings_(std::move(settings)), feedUrl_(std::move(feedUrl)) {}

  [[nodiscard]] HouseAdFeed cached() const;
  QCoro::Task<std::optional<HouseAdFeed>> refresh() { co_return std::nullopt; }

 private:
  std::shared_ptr<SettingsStore> settings_;
  std::string feedUrl_;
};

}  // namespace kelv
