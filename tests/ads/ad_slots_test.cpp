/*
 * Drives ad slots and the player banner model through a state container whose providers are
 * overridden with an in-memory settings store, an analytics sink that counts impressions, a clock
 * reading the fixture's `now`, and a counting service that fills from a house feed. build() must
 * run before manager() or any slot. start() runs the manager and then moves time 30 s on, but
 * slots still wait on their own back-off until backoffEnded() is called. The tests check when
 * slots ask for ads, how many impressions they report, that dropped ads go back to the manager,
 * and the player banner's show delays and dismissal cool-down.
 */
#include "app/providers_stores.h"
#include "core/utils/iso_date_time.h"
#include "features/ads/application/ad_manager.h"
#include "features/ads/application/ad_providers.h"
#include "features/ads/presentation/ad_slot.h"
#include "features/ads/presentation/player_ad_banner_model.h"
#include "support/coro_test.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Json = nlohmann::ordered_json;

// Counts what the slots ask of the ad service, and fills from a house feed.
class CountingService final : public AdService {
 public:
  // The house service's random number is fixed at 0.0, so picks are repeatable; the feed function
  // is read on each load.
  explicit CountingService(std::function<HouseAdFeed()> feed) : house_(std::move(feed), [] { return 0.0; }) {}
  QCoro::Task<void> initialize(bool, bool) override { co_return; }
  QCoro::Task<std::shared_ptr<LoadedAd>> loadBanner(AdPlacement p, std::string id, AdRequestOptions o,
                                                    int width) override {
    // Counts every banner request and records its width before handing it to the house service.
    ++loads;
    widths.push_back(width);
    return house_.loadBanner(p, std::move(id), o, width);
  }
  QCoro::Task<std::shared_ptr<LoadedAd>> loadNative(AdPlacement p, std::string id, AdRequestOptions o,
                                                    NativeAdTemplate t, NativeAdTheme theme) override {
    ++loads;
    return house_.loadNative(p, std::move(id), o, t, theme);
  }
  // Interstitials never fill here.
  QCoro::Task<std::shared_ptr<LoadedInterstitial>> loadInterstitial(std::string, AdRequestOptions) override {
    co_return std::shared_ptr<LoadedInterstitial>();
  }
  int loads = 0;
  std::vector<int> widths;

 private:
  HouseAdService house_;
};

class RecordingAnalytics final : public AdAnalytics {
 public:
  void adRequested(AdPlacement) override {}
  void adLoaded(AdPlacement, std::chrono::nanoseconds) override {}
  void adFailed(AdPlacement, const QString&) override {}
  // Only impressions are counted; the other events are ignored.
  void adImpression(AdPlacement) override { ++impressions; }
  void interstitialShown(AdPlacement) override {}
  void interstitialDismissed(AdPlacement) override {}
  int impressions = 0;
};

// The default configuration with the player banner switched on.
class OverlayConfig final : public MonetizationRemoteConfig {
 public:
  // Takes whatever defaults the manager passes and adds playerOverlay, which the default
  // configuration leaves disabled.
  QCoro::Task<AdConfiguration> resolve(AdConfiguration defaults) override {
    defaults.enabledPlacements.insert(AdPlacement::playerOverlay);
    co_return defaults;
  }
};

class AdSlotsTest : public ::testing::Test {
 protected:
  void build(bool overlay = false) {
    // These overrides replace the real providers for this container only; the service is shared so
    // the test can read its counters.
    std::vector<state::Override> overrides{
        settingsStoreProvider.overrideWithValue(settings),
        adAnalyticsProvider.overrideWithValue(analytics),
        adClockProvider.overrideWithValue(UtcClock([this] { return now; })),
        adServiceProvider.overrideWithValue(std::shared_ptr<AdService>(service)),
    };
    if (overlay) {
      overrides.push_back(monetizationRemoteConfigProvider.overrideWithValue(
          std::shared_ptr<MonetizationRemoteConfig>(std::make_shared<OverlayConfig>())));
    }
    // Each call builds a new container, so each test starts with fresh manager state.
    container = std::make_unique<state::Container>(std::move(overrides));
  }
  AdManager& manager() { return container->notifier(adManagerProvider); }
  // Starts the manager and lets the start's interstitial back-off run out.
  void start() {
    test::runTask(manager().start());
    test::drainEvents();
    now += seconds(30);
  }
  void storeFeed() {
    // Both creatives fit every placement through the "*" wildcard, with weights 1 and 3.
    feed = HouseAdFeed::fromJson(Json{{"creatives", Json::array({{{"id", "a"},
                                                                  {"clickUrl", "https://example.org/a"},
                                                                  {"title", "A"},
                                                                  {"placements", Json::array({"*"})},
                                                                  {"weight", 1}},
                                                                 {{"id", "b"},
                                                                  {"clickUrl", "https://example.org/b"},
                                                                  {"title", "B"},
                                                                  {"placements", Json::array({"*"})},
                                                                  {"weight", 3}}})}});
  }

  HouseAdFeed feed;
  std::shared_ptr<SettingsStore> settings = SettingsStore::inMemory();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  // The service reads `feed` through this lambda when it loads, so a storeFeed() after build()
  // still changes what later loads return.
  std::shared_ptr<CountingService> service = std::make_shared<CountingService>([this] { return feed; });
  UtcTime now{milliseconds{1'700'000'000'000}};
  std::unique_ptr<state::Container> container;
};

TEST(AdSlotWidthTest, BannerLeavesRoomBesideItNativeTakesTheWidth) {
  struct Case {
    AdFormat format;
    double screen;
    int width;
  };
  // A banner is the screen width less 48, rounded and floored at 0: 1000 gives 952, 1000.6 gives
  // 952.6 rounded to 953, and 20 gives 0. Native takes the full width.
  for (const Case& c : {Case{AdFormat::banner, 1000, 952}, Case{AdFormat::native, 1000, 1000},
                        Case{AdFormat::banner, 1000.6, 953}, Case{AdFormat::banner, 20, 0}}) {
    EXPECT_EQ(adSlotWidth(c.format, c.screen), c.width) << c.screen;
  }
}

TEST_F(AdSlotsTest, ASlotShowsTheAdAndCountsOneImpressionPerAd) {
  storeFeed();
  build();
  AdSlot native(*container);
  native.setPlacement(QStringLiteral("liveTvInline"));
  AdSlot banner(*container);
  banner.setProperty("screenWidth", 1000);
  banner.setPlacement(QStringLiteral("bannerLive"));
  test::drainEvents();
  EXPECT_EQ(native.loadsStarted() + banner.loadsStarted(), 0) << "nothing is asked before the manager starts";

  start();
  // Starting lets the native slot begin one load, yet the service gets no call, because the slot
  // is held by its back-off.
  EXPECT_EQ(native.loadsStarted(), 1);
  EXPECT_EQ(service->loads, 0) << "the start's back-off holds the first asks";
  ASSERT_TRUE(native.waitsForBackoff());
  // Ending both back-offs directly lets the held loads reach the service without waiting on a
  // timer.
  native.backoffEnded();
  banner.backoffEnded();
  test::drainEvents();
  ASSERT_TRUE(native.shown());
  ASSERT_TRUE(banner.shown());
  // Only the banner passes a width: 1000 - 48 = 952, as in adSlotWidth.
  EXPECT_EQ(service->widths, std::vector<int>{952});
  // Native ads come back 112 high and banners 64.
  EXPECT_EQ(native.ad().value("height").toInt(), 112);
  EXPECT_EQ(banner.ad().value("height").toInt(), 64);
  // Toggling player visibility redraws the slots without changing their decision, so no loads or
  // impressions follow.
  for (int i = 0; i < 5; ++i) container->set(playerVisibleProvider, i % 2 == 0);  // redraws, same decision
  test::drainEvents();
  EXPECT_EQ(analytics->impressions, 1) << "the banner reports none, the native slot one";
  // The manager holds both ads as live until they are given back.
  EXPECT_EQ(manager().liveAdCount(), 2u);

  // A new generation: both drop their ad unreturned and ask again.
  manager().disposeAllAds();
  test::drainEvents();
  // loadsStarted reaches 3: the load held at start, the one after the back-off, and the one after
  // disposal. The refilled native slot counts a second impression.
  EXPECT_EQ(native.loadsStarted(), 3);
  EXPECT_TRUE(native.shown());
  EXPECT_EQ(analytics->impressions, 2);
  EXPECT_EQ(manager().liveAdCount(), 2u);

  // Consent withdrawn: the slots hold nothing and ask nothing.
  test::runTask(manager().showPrivacyOptions());
  test::drainEvents();
  EXPECT_FALSE(native.shown());
  EXPECT_FALSE(banner.shown());
  EXPECT_EQ(manager().liveAdCount(), 0u);
  // The load count stays at 3, so a blocked decision empties the slot without asking for anything.
  EXPECT_EQ(native.loadsStarted(), 3);
}

TEST_F(AdSlotsTest, AnEmptySlotAsksAgainOnlyOnAChangeOrWhenTheBackOffEnds) {
  build();  // no feed: every load is no fill
  start();
  AdSlot slot(*container);
  slot.setPlacement(QStringLiteral("homeInline"));
  test::drainEvents();
  EXPECT_EQ(service->loads, 1);
  ASSERT_TRUE(slot.waitsForBackoff());
  // The wait is 60 s, not the first-failure 30 s.
  EXPECT_EQ(slot.backoffWait(), seconds(60)) << "the second failure in a row";

  for (int i = 0; i < 20; ++i) container->set(playerVisibleProvider, i % 2 == 0);
  test::drainEvents();
  EXPECT_EQ(slot.loadsStarted(), 1) << "redraws with an unchanged decision ask nothing";

  // Advancing 60 s and ending the back-off gives exactly one more load.
  now += seconds(60);
  slot.backoffEnded();
  test::drainEvents();
  EXPECT_EQ(service->loads, 2) << "asks once when the back-off ends";

  // A slot that stops being shown holds no timer; shown again, it asks once more.
  slot.setActive(false);
  // Deactivating cancels the pending back-off.
  EXPECT_FALSE(slot.waitsForBackoff());
  storeFeed();
  now += seconds(200);
  manager().disposeAllAds();
  test::drainEvents();
  // A feed is now stored and time is well past any back-off, yet disposing all ads asks nothing of
  // an inactive slot.
  EXPECT_EQ(service->loads, 2);
  slot.setActive(true);
  test::drainEvents();
  // Reactivated, the slot loads once and this time fills from the feed.
  EXPECT_EQ(service->loads, 3);
  EXPECT_TRUE(slot.shown());
}

TEST_F(AdSlotsTest, AClosedSlotGivesItsAdBack) {
  storeFeed();
  build();
  start();
  auto slot = std::make_unique<AdSlot>(*container);
  slot->setPlacement(QStringLiteral("searchInline"));
  test::drainEvents();
  ASSERT_EQ(manager().liveAdCount(), 1u);
  slot.reset();
  // Destroying the slot gives its ad back at once, with no event drain needed.
  EXPECT_EQ(manager().liveAdCount(), 0u);
}

class PlayerBannerTest : public AdSlotsTest {
 protected:
  std::unique_ptr<PlayerAdBannerModel> open(double width = 1280) {
    // Each model gets a default scheduler and the given screen width; the caller owns it, and
    // destroying it gives back any ad it holds.
    auto banner = std::make_unique<PlayerAdBannerModel>(*container, PlayerBannerScheduler{});
    banner->setProperty("screenWidth", width);
    return banner;
  }
};

TEST(PlayerBannerSchedulerTest, DelayUntilShow) {
  const UtcTime start{milliseconds{1'700'000'000'000}};
  struct Case {
    const char* name;
    std::optional<seconds> dismissedBefore;  // before `now`; negative is after
    seconds sinceStart;
    seconds delay;
  };
  // A fresh player waits 20 s from its start, so 15 s in leaves 5 s and 90 s in leaves 0. A
  // dismissal adds a 600 s cool-down from its time: 100 s ago leaves 500 s, 700 s ago has run out
  // and leaves the 20 s start delay, and a dismissal 50 s ahead of now leaves 600 + 50 = 650 s.
  const Case cases[] = {
      {"fresh player", std::nullopt, seconds(0), seconds(20)},
      {"fresh player, some time in", std::nullopt, seconds(15), seconds(5)},
      {"long open player", std::nullopt, seconds(90), seconds(0)},
      {"closed 100 s ago", seconds(100), seconds(0), seconds(500)},
      {"closed 700 s ago", seconds(700), seconds(0), seconds(20)},
      {"clock set back behind the close", seconds(-50), seconds(0), seconds(650)},
  };
  for (const Case& c : cases) {
    const UtcTime now = start + c.sinceStart;
    // Turns the relative dismissal into an absolute time before `now`; nullopt stands for never
    // dismissed.
    const auto dismissed =
        c.dismissedBefore ? std::optional<UtcTime>(now - *c.dismissedBefore) : std::optional<UtcTime>();
    EXPECT_EQ(PlayerBannerScheduler{}.delayUntilShow(dismissed, now, start), c.delay) << c.name;
  }
}

TEST_F(PlayerBannerTest, UnderTheDefaultConfigurationEveryTryIsRefusedAndRetriedAfterAMinute) {
  storeFeed();
  build();
  start();
  auto banner = open();
  // The default configuration keeps playerOverlay disabled, so each try is refused and the next is
  // set 60 s out, and the service is never asked.
  EXPECT_EQ(banner->pendingDelay(), seconds(20));
  for (int i = 0; i < 3; ++i) {
    banner->tryShow();
    test::drainEvents();
    EXPECT_FALSE(banner->shown());
    EXPECT_EQ(banner->pendingDelay(), seconds(60));
  }
  EXPECT_EQ(service->loads, 0);
}

TEST_F(PlayerBannerTest, StoredDismissalsSetTheFirstWait) {
  build(true);
  start();
  struct Case {
    const char* stored;
    seconds delay;
  };
  // A stored dismissal 100 s ago leaves 500 s; an unparseable or empty stored value is ignored and
  // the 20 s start delay applies.
  const std::string hundredAgo = formatIsoUtc(now - seconds(100));
  for (const Case& c :
       {Case{hundredAgo.c_str(), seconds(500)}, Case{"not a time", seconds(20)}, Case{"", seconds(20)}}) {
    test::runTask(settings->writeRaw(PlayerAdBannerModel::kDismissedKey, c.stored));
    // Each new model reads the stored value when it is built.
    EXPECT_EQ(open()->pendingDelay(), c.delay) << c.stored;
  }
}

TEST_F(PlayerBannerTest, ShowsClosesAndComesBackAfterTheCoolDown) {
  storeFeed();
  build(true);
  start();
  // A 1920-wide screen gets a 728-wide banner and a 500-wide one a 468-wide banner; each model is
  // destroyed at the end of its pass.
  for (const auto& [screen, width] : {std::pair{1920.0, 728}, std::pair{500.0, 468}}) {
    auto banner = open(screen);
    banner->tryShow();
    test::drainEvents();
    ASSERT_TRUE(banner->shown());
    EXPECT_EQ(banner->lastRequestedWidth(), width);
    EXPECT_EQ(banner->ad().value("height").toInt(), 64);
    // A shown banner has no pending retry.
    EXPECT_FALSE(banner->pendingDelay());
  }
  EXPECT_EQ(manager().liveAdCount(), 0u) << "a closed player gives its ad back";

  auto banner = open();
  banner->tryShow();
  test::drainEvents();
  ASSERT_TRUE(banner->shown());
  // Dismissing hides the banner, gives its ad back, stores the current time under kDismissedKey
  // and sets the next try 600 s out.
  banner->dismiss();
  EXPECT_FALSE(banner->shown());
  EXPECT_EQ(manager().liveAdCount(), 0u);
  EXPECT_EQ(settings->readRaw(PlayerAdBannerModel::kDismissedKey), formatIsoUtc(now));
  EXPECT_EQ(banner->pendingDelay(), seconds(600));
  now += seconds(30);
  // A model opened 30 s later reads the stored dismissal and waits the remaining 570 s.
  EXPECT_EQ(open()->pendingDelay(), seconds(570)) << "a new player keeps the cool-down";

  // The decision turns while it shows: hidden, next try in a minute.
  banner->tryShow();
  test::drainEvents();
  ASSERT_TRUE(banner->shown());
  test::runTask(manager().showPrivacyOptions());
  test::drainEvents();
  EXPECT_FALSE(banner->shown());
  EXPECT_EQ(banner->pendingDelay(), seconds(60));
}

TEST_F(PlayerBannerTest, TheBannerFloatsOverThePlayerAndItsCloseButtonHidesIt) {
  storeFeed();
  build(true);
  start();
  // Loads the PlayerAdBanner item into a 1280x720 window with a 40 px bottom offset.
  test::ScreenWindow view(*container, QByteArray(R"(import QtQuick
import Kelv
Rectangle {
  color: "#203040"
  PlayerAdBanner { objectName: "banner"; anchors.fill: parent; bottomOffset: 40 }
})"),
                          {1280, 720});
  auto* model = view.item->findChild<PlayerAdBannerModel*>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->pendingDelay(), seconds(20));
  model->tryShow();
  // The card exists only once the model has an ad, so the test waits for it to appear.
  KELV_WAIT_TRUE(view.find<QQuickItem>("player-ad-banner") != nullptr);
  auto* card = view.find<QQuickItem>("player-ad-banner");
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(card->width(), 728);
  // The card's bottom edge sits 8 px above the 40 px offset: 720 - 8 - 40 = 672.
  KELV_WAIT_EQ(card->mapToScene(QPointF(0, card->height())).y(), 720 - 8 - 40.0);
  view.grab(QStringLiteral("player-ad-banner"));

  // The close button goes through the same dismissal path as dismiss(): the card disappears, the
  // time is stored and the cool-down starts.
  ASSERT_TRUE(view.click(QStringLiteral("player-ad-close")));
  KELV_WAIT_TRUE(view.find<QQuickItem>("player-ad-banner") == nullptr);
  EXPECT_EQ(settings->readRaw(PlayerAdBannerModel::kDismissedKey), formatIsoUtc(now));
  EXPECT_EQ(model->pendingDelay(), seconds(600));
}

}  // namespace
}  // namespace kelv
