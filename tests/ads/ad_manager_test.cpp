/*
 * Tests the ad manager through a state container whose stores, analytics, clock, playback flag and
 * optionally ad service are overridden. Each test calls build() to make a fresh container, runs
 * start() to initialise, then drives loads, actions, interstitials and privacy options. It checks
 * the recorded analytics strings, the manager state and what is persisted in the in-memory
 * settings store. RecordingAnalytics captures events, and InterstitialService supplies
 * interstitials that resolve after a short timer. A last test checks the log line format of
 * LoggingAdAnalytics.
 */
#include "features/ads/application/ad_manager.h"
#include "app/providers_stores.h"
#include "core/logging/app_logger.h"
#include "features/ads/application/ad_providers.h"
#include "features/player/application/player_providers.h"
#include "features/profiles/application/active_profile.h"
#include "support/coro_test.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTimer>

namespace kelv {
namespace {

using std::chrono::seconds;
using Json = nlohmann::ordered_json;

// Turns every analytics callback into one string appended to events in call order, so tests can
// compare whole sequences.
class RecordingAnalytics final : public AdAnalytics {
 public:
  void adRequested(AdPlacement p) override { add("requested", p); }
  // The load duration is ignored, so recorded lines never depend on timing.
  void adLoaded(AdPlacement p, std::chrono::nanoseconds) override { add("loaded", p); }
  void adFailed(AdPlacement p, const QString& reason) override {
    add("failed", p, " " + reason.toStdString());
  }
  void adImpression(AdPlacement p) override { add("impression", p); }
  void interstitialShown(AdPlacement p) override { add("interstitial_shown", p); }
  void interstitialDismissed(AdPlacement p) override { add("interstitial_dismissed", p); }
  std::vector<std::string> events;

 private:
  void add(const char* what, AdPlacement p, const std::string& detail = {}) {
    // Format is "<what> <placement><detail>"; for example adFailed(searchInline, "no_fill")
    // records "failed searchInline no_fill".
    events.push_back(std::string(what) + " " + std::string(enumName(p)) + detail);
  }
};

// Shows for a short while, then reports it was seen.
class FakeInterstitial final : public LoadedInterstitial {
 public:
  QCoro::Task<bool> show() override {
    // The timer lives in the coroutine frame, so it stays alive across the await below.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(30);
    // Not qCoro(&timer, &QTimer::timeout): that await binds the signal's
    // private tag to a null reference (UBSan).
    co_await timer;
    co_return true;
  }
  // Counts disposals instead of freeing anything.
  void dispose() override { ++disposed; }
  int disposed = 0;
};

// House ads for inline slots, plus interstitials, which house ads lack.
class InterstitialService final : public AdService {
 public:
  QCoro::Task<void> initialize(bool, bool) override { co_return; }
  // Empty results for banner and native requests.
  QCoro::Task<std::shared_ptr<LoadedAd>> loadBanner(AdPlacement, std::string, AdRequestOptions,
                                                    int) override {
    co_return std::shared_ptr<LoadedAd>();
  }
  QCoro::Task<std::shared_ptr<LoadedAd>> loadNative(AdPlacement, std::string, AdRequestOptions,
                                                    NativeAdTemplate, NativeAdTheme) override {
    co_return std::shared_ptr<LoadedAd>();
  }
  // Counts loads: the interstitial test expects one after start's preload and a second once a
  // shown interstitial is dismissed.
  QCoro::Task<std::shared_ptr<LoadedInterstitial>> loadInterstitial(std::string, AdRequestOptions) override {
    ++loads;
    co_return std::make_shared<FakeInterstitial>();
  }
  int loads = 0;
};

class AdManagerTest : public ::testing::Test {
 protected:
  // Extra overrides are appended after the defaults, for example a replacement adServiceProvider.
  void build(std::vector<state::Override> extra = {}) {
    std::vector<state::Override> overrides{
        settingsStoreProvider.overrideWithValue(settings),
        adAnalyticsProvider.overrideWithValue(analytics),
        adClockProvider.overrideWithValue([this] { return now; }),
        playbackActiveProvider.overrideWith([](state::Ref& ref) { return ref.watch(playerVisibleProvider); }),
    };
    overrides.insert(overrides.end(), extra.begin(), extra.end());
    // Replacing the container drops all provider state, but settings is the same shared store, so
    // persisted values survive a rebuild.
    container = std::make_unique<state::Container>(std::move(overrides));
  }
  AdManager& manager() { return container->notifier(adManagerProvider); }
  void start() {
    test::runTask(manager().start());
    // Lets queued follow-up work, such as the interstitial preload, run before assertions.
    test::drainEvents();
  }
  std::shared_ptr<LoadedAd> load(AdPlacement placement) {
    // Requests an inline ad with default options and width 320; a null result means blocked,
    // backed off or no fill.
    return test::runTask(manager().loadInline(placement, {}, 320));
  }
  void storeFeed(const char* placement) {
    // Stores a feed with one creative "c1" limited to the given placement; "*" is used to match
    // bannerHome too.
    settings->writeRaw("house_ads_feed",
                       Json{{"creatives", Json::array({{{"id", "c1"},
                                                        {"clickUrl", "https://example.org"},
                                                        {"placements", Json::array({placement})}}})}}
                           .dump());
  }

  std::shared_ptr<SettingsStore> settings = SettingsStore::inMemory();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  // A fixed starting instant, so time-based checks are deterministic.
  UtcTime now{std::chrono::milliseconds{1'700'000'000'000}};
  std::unique_ptr<state::Container> container;
};

// Before start, decisions block for consent, loads return null, nothing is recorded and the
// frequency cap still allows loads.
TEST_F(AdManagerTest, BeforeStartEverythingIsBlockedQuietly) {
  build();
  EXPECT_EQ(manager().decisionFor(AdPlacement::homeInline), AdDecision::block(AdBlockReason::consent));
  EXPECT_FALSE(load(AdPlacement::homeInline));
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_TRUE(manager().frequency().canLoad());
}

TEST_F(AdManagerTest, StartInitialisesAndTheMissingInterstitialBacksOffEveryLoad) {
  storeFeed("searchInline");
  build();
  start();
  // A second start must not repeat initialisation: the events stay at the two from the first.
  start();
  const AdManagerState& state = container->read(adManagerProvider);
  EXPECT_TRUE(state.started);
  EXPECT_EQ(state.consent, AdConsentStatus::notRequired);
  EXPECT_TRUE(state.sdkInitialized);
  EXPECT_EQ(state.config, AdConfiguration::defaults());
  EXPECT_TRUE(container->read(contentStartHookProvider));
  EXPECT_EQ(analytics->events,
            (std::vector<std::string>{"requested contentTransition", "failed contentTransition no_fill"}));
  EXPECT_EQ(container->read(adDecisionProvider(AdPlacement::homeInline)), AdDecision::allow());

  EXPECT_FALSE(load(AdPlacement::searchInline));  // within the 30 s back-off
  EXPECT_EQ(analytics->events.size(), 2u);
  // Exactly 30 s later the back-off is over and the house ad for searchInline loads.
  now += seconds(30);
  const auto ad = load(AdPlacement::searchInline);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->view().value("key").toString(), "house-ad-searchInline-c1");
  EXPECT_EQ(analytics->events.back(), "loaded searchInline");
  // homeInline has no creative in the feed, so it records no_fill.
  EXPECT_FALSE(load(AdPlacement::homeInline));
  EXPECT_EQ(analytics->events.back(), "failed homeInline no_fill");
  EXPECT_EQ(manager().liveAdCount(), 1u);

  manager().release(ad);
  EXPECT_EQ(manager().liveAdCount(), 0u);
  const int generation = state.generation;
  manager().disposeAllAds();
  // Disposing all ads bumps the generation by exactly one.
  EXPECT_EQ(container->read(adManagerProvider).generation, generation + 1);
}

// With the player visible, start preloads an interstitial; for a kids profile it records nothing,
// yet inline decisions still allow.
TEST_F(AdManagerTest, PreloadRunsDuringPlaybackButNotForKids) {
  build();
  container->set(playerVisibleProvider, true);
  start();
  EXPECT_EQ(analytics->events.front(), "requested contentTransition");

  analytics->events.clear();
  build();
  Profile kid;
  kid.isKids = true;
  container->set(activeProfileProvider, std::optional<Profile>(kid));
  start();
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(manager().decisionFor(AdPlacement::homeInline), AdDecision::allow());
}

TEST_F(AdManagerTest, InterstitialsShowWithinTheCapsAndRememberTheirTime) {
  auto service = std::make_shared<InterstitialService>();
  build({adServiceProvider.overrideWithValue(std::shared_ptr<AdService>(service))});
  start();
  ASSERT_EQ(service->loads, 1);
  // Moves past the interstitial spacing before counting actions.
  now += seconds(61);
  // Runs the content start hook installed by start, which counts toward the actions before an
  // interstitial.
  test::runTask(container->read(contentStartHookProvider).value()());
  manager().recordAction();
  EXPECT_FALSE(test::runTask(manager().maybeShowInterstitial()));  // two actions

  // The section change starts showing; while its task is pending, the interstitial is marked
  // visible and further show attempts fail without new loads.
  auto shown = manager().onSectionChange();
  EXPECT_TRUE(container->read(adManagerProvider).interstitialVisible);
  EXPECT_FALSE(test::runTask(manager().maybeShowInterstitial()));
  EXPECT_EQ(service->loads, 1);
  test::runTask(std::move(shown));
  test::drainEvents();
  EXPECT_FALSE(container->read(adManagerProvider).interstitialVisible);
  EXPECT_EQ(service->loads, 2);  // the next one is made ready
  // These checks skip the last event and look at the shown and dismissed entries before it.
  EXPECT_EQ(analytics->events[analytics->events.size() - 3], "interstitial_shown contentTransition");
  EXPECT_EQ(analytics->events[analytics->events.size() - 2], "interstitial_dismissed contentTransition");

  // The show time is persisted under "ads_frequency"; a rebuilt container must restore the same
  // snapshot from settings.
  const auto stored = AdFrequencySnapshot::fromJson(Json::parse(settings->readRaw("ads_frequency").value()));
  EXPECT_EQ(stored.lastInterstitialAt, now);
  build({adServiceProvider.overrideWithValue(std::shared_ptr<AdService>(service))});
  EXPECT_EQ(manager().frequency().snapshot(), stored);
}

TEST_F(AdManagerTest, UnreadableSnapshotsLoadEmpty) {
  // Both invalid JSON and valid JSON of the wrong shape must yield an empty snapshot.
  for (const char* stored : {"not json", R"(["2024-05-01T10:00:00Z"])"}) {
    settings->writeRaw("ads_frequency", stored);
    build();
    EXPECT_EQ(manager().frequency().snapshot(), AdFrequencySnapshot{}) << stored;
  }
}

TEST_F(AdManagerTest, ClosingThePrivacyOptionsWithoutConsentClearsEveryAd) {
  storeFeed("*");
  build();
  start();
  // Waits out the 30 s back-off left by the failed interstitial preload so the banner load
  // succeeds.
  now += seconds(30);
  ASSERT_TRUE(load(AdPlacement::bannerHome));
  const int generation = container->read(adManagerProvider).generation;
  // Without a consent source the options report unavailable, which must release every live ad,
  // bump the generation and block by consent.
  EXPECT_EQ(test::runTask(manager().showPrivacyOptions()), AdConsentStatus::unavailable);
  EXPECT_EQ(manager().liveAdCount(), 0u);
  EXPECT_EQ(container->read(adManagerProvider).generation, generation + 1);
  EXPECT_EQ(container->read(adDecisionProvider(AdPlacement::bannerHome)),
            AdDecision::block(AdBlockReason::consent));
}

TEST(LoggingAdAnalyticsTest, WritesOneLinePerEvent) {
  // Clears earlier entries so only this test's lines are compared.
  AppLogger::instance().clear();
  LoggingAdAnalytics analytics;
  analytics.adLoaded(AdPlacement::homeInline, std::chrono::microseconds(900));
  analytics.adLoaded(AdPlacement::bannerLive, std::chrono::microseconds(12'700));
  analytics.adFailed(AdPlacement::searchInline, QStringLiteral("no_fill"));
  analytics.interstitialShown(AdPlacement::contentTransition);
  std::vector<QString> lines;
  for (const auto& entry : AppLogger::instance().entries()) {
    if (entry.tag == QStringLiteral("ads")) lines.push_back(entry.message);
  }
  // Durations print in whole milliseconds, truncated: 900 µs gives "0ms" and 12,700 µs gives
  // "12ms".
  EXPECT_EQ(lines,
            (std::vector<QString>{"loaded homeInline 0ms", "loaded bannerLive 12ms",
                                  "failed searchInline no_fill", "interstitial_shown contentTransition"}));
}

}  // namespace
}  // namespace kelv
