/*
 * Checks the house ad path from JSON to served ad: how one creative is parsed leniently, how a
 * feed skips bad entries and accepts only one shape, how pick() chooses among fitting creatives by
 * weight from a caller-supplied random number, and how the service serves native and banner ads
 * from whatever feed its loader currently caches. The creative() helper merges the given fields
 * over a minimal valid creative, so each case changes only what it names.
 */
#include "features/ads/data/house_ad_service.h"
#include "support/coro_test.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

Json creative(Json fields) {
  Json base = {{"id", "c1"}, {"clickUrl", "https://example.org/offer"}};
  for (auto& [key, value] : fields.items()) base[key] = value;
  return base;
}

TEST(HouseCreativeTest, ReadsLeniently) {
  struct Case {
    Json fields;
    std::function<bool(const HouseCreative&)> holds;
  };
  // Without placements a creative gets the wildcard, and without a weight it gets 1; a non-string
  // placement entry is dropped without rejecting the list. A string or negative weight falls back
  // to 1, and a fraction is rounded (2.5 to 3, 0.4 to 0). A blank title becomes absent while the
  // body keeps its spaces, and an upper-case scheme in the click url is accepted as written.
  const Case cases[] = {
      {{},
       [](const HouseCreative& c) { return c.placements == std::set<std::string>{"*"} && c.weight == 1; }},
      {{{"placements", Json::array({"*", 5})}},
       [](const HouseCreative& c) { return c.fits(AdPlacement::bannerLive); }},
      {{{"placements", Json::array()}},
       [](const HouseCreative& c) { return !c.fits(AdPlacement::homeInline); }},
      {{{"placements", Json::array({"searchInline"})}},
       [](const HouseCreative& c) {
         // A named placement fits only itself.
         return c.fits(AdPlacement::searchInline) && !c.fits(AdPlacement::homeInline);
       }},
      {{{"weight", "3"}}, [](const HouseCreative& c) { return c.weight == 1; }},
      {{{"weight", 2.5}}, [](const HouseCreative& c) { return c.weight == 3; }},
      {{{"weight", -2}}, [](const HouseCreative& c) { return c.weight == 1; }},
      {{{"weight", 0.4}}, [](const HouseCreative& c) { return c.weight == 0; }},
      {{{"title", "   "}, {"body", " Save "}},
       [](const HouseCreative& c) { return !c.title && c.body == " Save "; }},
      {{{"clickUrl", "HTTP://example.org"}},
       [](const HouseCreative& c) { return c.clickUrl == "HTTP://example.org"; }},
  };
  for (const auto& c : cases) {
    // Every case must still parse; only the field under test is lenient.
    const auto parsed = HouseCreative::fromJson(creative(c.fields));
    ASSERT_TRUE(parsed) << c.fields.dump();
    EXPECT_TRUE(c.holds(*parsed)) << c.fields.dump();
  }
}

TEST(HouseAdFeedTest, BadCreativesAreSkippedAndOtherShapesAreEmpty) {
  // Dropped entries are a non-http(s) click url, one with no scheme, an empty id, a numeric id and
  // a non-object entry, which leaves only "ok".
  const Json creatives =
      Json::array({creative({{"clickUrl", "ftp://example.org"}}), creative({{"clickUrl", "example.org"}}),
                   creative({{"id", ""}}), creative({{"id", 4}}), "x", creative({{"id", "ok"}})});
  const auto feed = HouseAdFeed::fromJson({{"creatives", creatives}});
  ASSERT_EQ(feed.creatives.size(), 1u);
  EXPECT_EQ(feed.creatives[0].id, "ok");
  // A creatives value that is not an array, or a bare array without the wrapping object, reads as
  // an empty feed.
  EXPECT_TRUE(HouseAdFeed::fromJson({{"creatives", "none"}}).creatives.empty());
  EXPECT_TRUE(HouseAdFeed::fromJson(creatives).creatives.empty());
}

TEST(HouseAdFeedTest, PicksByWeight) {
  HouseAdFeed feed = HouseAdFeed::fromJson(
      {{"creatives",
        Json::array({creative({{"id", "light"}, {"weight", 1}}), creative({{"id", "zero"}, {"weight", 0.4}}),
                     creative({{"id", "heavy"}, {"weight", 3}}),
                     creative({{"id", "other"}, {"placements", Json::array({"bannerLive"})}})})}});
  // For homeInline the fitting weights are light 1, zero 0 and heavy 3 ("other" fits only
  // bannerLive), so r below 0.25 picks light and r from 0.25 up picks heavy.
  const auto pickAt = [&feed](double r) { return feed.pick(AdPlacement::homeInline, [r] { return r; })->id; };
  EXPECT_EQ(pickAt(0.0), "light");
  EXPECT_EQ(pickAt(0.2499), "light");
  EXPECT_EQ(pickAt(0.25), "heavy");
  EXPECT_EQ(pickAt(0.9999), "heavy");

  // A seeded generator makes the sample repeatable; heavy should come up about 3 times in 4, and
  // zero never.
  QRandomGenerator random(7);
  int heavy = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto id = feed.pick(AdPlacement::homeInline, [&random] { return random.generateDouble(); })->id;
    ASSERT_NE(id, "zero");
    heavy += id == "heavy";
  }
  EXPECT_NEAR(heavy / 4000.0, 0.75, 0.03);

  // Index 1 is the zero-weight creative: with a total weight of 0 pick throws std::domain_error,
  // while an empty feed returns nullopt.
  feed.creatives = {feed.creatives[1]};
  EXPECT_THROW((void)feed.pick(AdPlacement::homeInline, [] { return 0.5; }), std::domain_error);
  EXPECT_EQ(HouseAdFeed{}.pick(AdPlacement::homeInline, [] { return 0.5; }), std::nullopt);
}

TEST(HouseAdServiceTest, ServesTheCurrentFeedAtTheFormatsHeight) {
  auto settings = SettingsStore::inMemory();
  HouseAdFeedLoader loader(settings, {});
  EXPECT_TRUE(loader.cached().creatives.empty());
  // Unparseable stored JSON reads as an empty feed rather than an error.
  settings->writeRaw(HouseAdFeedLoader::kFeedKey, "{broken");
  EXPECT_TRUE(loader.cached().creatives.empty());
  settings->writeRaw(
      HouseAdFeedLoader::kFeedKey,
      Json{{"creatives", Json::array({creative({{"placements", Json::array({"searchInline", "bannerHome"})},
                                                {"title", "Hi"}})})}}
          .dump());

  // The service calls the loader on each load, so later writes to the feed key change what it
  // serves.
  HouseAdService service([&loader] { return loader.cached(); }, [] { return 0.0; });
  const auto native =
      test::runTask(service.loadNative(AdPlacement::searchInline, "u", {}, NativeAdTemplate::small, {}));
  ASSERT_TRUE(native);
  // The view key joins a house-ad prefix, the placement name and the creative id.
  EXPECT_EQ(native->view().value("key").toString(), "house-ad-searchInline-c1");
  EXPECT_EQ(native->view().value("height").toInt(), 112);
  EXPECT_EQ(native->view().value("title").toString(), "Hi");
  const auto banner = test::runTask(service.loadBanner(AdPlacement::bannerHome, "u", {}, 300));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->view().value("height").toInt(), 64);
  // bannerLive is outside the creative's placements, and interstitials never fill from house ads.
  EXPECT_FALSE(test::runTask(service.loadBanner(AdPlacement::bannerLive, "u", {}, 300)));
  EXPECT_FALSE(test::runTask(service.loadInterstitial("u", {})));

  // Clearing the stored feed leaves the next load empty.
  settings->writeRaw(HouseAdFeedLoader::kFeedKey, "");
  EXPECT_FALSE(
      test::runTask(service.loadNative(AdPlacement::searchInline, "u", {}, NativeAdTemplate::small, {})));
}

}  // namespace
}  // namespace kelv
