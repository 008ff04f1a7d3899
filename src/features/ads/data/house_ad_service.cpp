/*
 * Turns house creatives into loaded ads. Each banner or native request reads the feed through the
 * injected source. It then draws a weighted creative for the placement and wraps it with the
 * format's fixed height. When nothing fits, the result is a null pointer. The loader reads the
 * stored feed text from settings and parses it leniently. The view map keys each ad by placement
 * name and creative id.
 */
#include "features/ads/data/house_ad_service.h"

namespace kelv {
namespace {

QString optionalText(const std::optional<std::string>& text) {
  return text ? QString::fromStdString(*text) : QString();
}

}  // namespace

QVariantMap HouseLoadedAd::view() const {
  const auto placement = enumName(placement_);
  // The key joins the placement and the id, as in "house-ad-homeInline-spring". The same creative
  // in two placements therefore gets two distinct keys.
  return {
      {QStringLiteral("key"), QStringLiteral("house-ad-%1-%2")
                                  .arg(QLatin1String(placement.data(), qsizetype(placement.size())),
                                       QString::fromStdString(creative_.id))},
      {QStringLiteral("id"), QString::fromStdString(creative_.id)},
      {QStringLiteral("clickUrl"), QString::fromStdString(creative_.clickUrl)},
      {QStringLiteral("title"), optionalText(creative_.title)},
      {QStringLiteral("body"), optionalText(creative_.body)},
      {QStringLiteral("cta"), optionalText(creative_.cta)},
      {QStringLiteral("imageUrl"), optionalText(creative_.imageUrl)},
      {QStringLiteral("height"), height_},
  };
}

QCoro::Task<std::shared_ptr<LoadedAd>> HouseAdService::loadBanner(AdPlacement placement, std::string,
                                                                  AdRequestOptions, int) {
  co_return serve(placement, HouseLoadedAd::kBannerHeight);
}

QCoro::Task<std::shared_ptr<LoadedAd>> HouseAdService::loadNative(AdPlacement placement, std::string,
                                                                  AdRequestOptions, NativeAdTemplate,
                                                                  NativeAdTheme) {
  co_return serve(placement, HouseLoadedAd::kNativeHeight);
}

std::shared_ptr<LoadedAd> HouseAdService::serve(AdPlacement placement, int height) const {
  // pick throws std::domain_error when every candidate weighs 0. The error leaves the coroutine,
  // and the AdService contract counts a raised error as no fill.
  auto creative = feed_().pick(placement, random_);
  if (!creative) return nullptr;
  return std::make_shared<HouseLoadedAd>(placement, std::move(*creative), height);
}

HouseAdFeed HouseAdFeedLoader::cached() const {
  const auto text = settings_->readRaw(kFeedKey);
  if (!text || text->empty()) return {};
  // Parsing with exceptions turned off returns a discarded value on malformed text instead of
  // throwing. A corrupt setting therefore reads as an empty feed.
  const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
  return json.is_discarded() ? HouseAdFeed{} : HouseAdFeed::fromJson(json);
}

}  // namespace kelv
