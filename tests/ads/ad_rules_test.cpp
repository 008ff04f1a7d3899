/*
 * Checks three pieces of the ad rules on their own: the default configuration's unit ids, enabled
 * placements and offsets; the eligibility evaluator, where the first rule that matches decides the
 * outcome for a placement; and the frequency controller, which gates interstitials and load
 * retries on an injected clock. The frequency tests build each controller through a fixture whose
 * clock lambda reads the mutable `now`, so advancing `now` moves the controller's time without
 * sleeping. The snapshot test pins the JSON form that keeps the last interstitial time across
 * restarts.
 */
#include "features/ads/domain/ad_configuration.h"
#include "features/ads/domain/ad_eligibility.h"
#include "features/ads/domain/ad_frequency_controller.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

using std::chrono::seconds;

TEST(AdConfigurationTest, UnitIdsAndOffsetsFollowThePlacementsFormat) {
  const auto config = AdConfiguration::defaults();
  // Content transitions use the interstitial unit, and the player overlay shares the home banner's
  // unit id even though it is not in the enabled set.
  EXPECT_EQ(config.unitIdFor(AdPlacement::contentTransition), config.interstitialUnitId);
  EXPECT_EQ(config.unitIdFor(AdPlacement::playerOverlay), config.unitIdFor(AdPlacement::bannerHome));
  EXPECT_FALSE(config.enabledPlacements.count(AdPlacement::playerOverlay));
  // The default enabled set holds exactly 11 placements, and playerOverlay is not one of them.
  EXPECT_EQ(config.enabledPlacements.size(), 11u);
  // Every listed placement, enabled or not, resolves to some unit id under the defaults; the
  // streamed enumName names any placement that fails.
  for (const AdPlacement placement : kAdPlacements)
    EXPECT_TRUE(config.unitIdFor(placement)) << enumName(placement);
  EXPECT_EQ(config.offsetFor(AdPlacement::bannerHome), 8);
  EXPECT_EQ(config.offsetFor(AdPlacement::contentTransition), 8);
  EXPECT_EQ(config.offsetFor(AdPlacement::favoritesInline), 1);
  EXPECT_EQ(config.offsetFor(AdPlacement::homeInline), 3);

  // A copy with no native unit ids shows that inline placements such as moviesInline take their id
  // from nativeUnitIds, and get nullopt when it is empty.
  AdConfiguration withoutNative = config;
  withoutNative.nativeUnitIds.clear();
  EXPECT_EQ(withoutNative.unitIdFor(AdPlacement::moviesInline), std::nullopt);
}

TEST(AdEligibilityTest, TheFirstMatchingRuleDecides) {
  AdEligibilityInput open;
  open.consent = AdConsentStatus::notRequired;
  open.config = AdConfiguration::defaults();
  // Each case starts from the fully open input, applies `change`, and compares the decision's
  // string form, so the order of the cases records which rule wins.
  struct Case {
    const char* what;
    std::function<void(AdEligibilityInput&)> change;
    AdPlacement placement;
    std::string expected;
  };
  const Case cases[] = {
      {"open", [](auto&) {}, AdPlacement::contentTransition, "allow"},
      {"unknown consent",
       [](auto& in) {
         // Also going offline shows that consent is checked before connectivity.
         in.consent = AdConsentStatus::unknown;
         in.online = false;
       },
       AdPlacement::homeInline, "block(consent)"},
      {"unavailable consent", [](auto& in) { in.consent = AdConsentStatus::unavailable; },
       AdPlacement::bannerHome, "block(consent)"},
      {"off and offline",
       [](auto& in) {
         // The kill switch wins over being offline.
         in.config.enabled = false;
         in.online = false;
       },
       AdPlacement::homeInline, "block(killSwitch)"},
      {"unsupported", [](auto& in) { in.platformSupported = false; }, AdPlacement::homeInline,
       "block(unsupportedPlatform)"},
      {"offline", [](auto& in) { in.online = false; }, AdPlacement::homeInline, "block(offline)"},
      {"overlay", [](auto&) {}, AdPlacement::playerOverlay, "block(placementDisabled)"},
      {"kids playing",
       [](auto& in) {
         // For kids with playback active, the playback rule decides a contentTransition before
         // kidsRestricted can.
         in.isKids = true;
         in.playbackActive = true;
       },
       AdPlacement::contentTransition, "block(playback)"},
      {"kids", [](auto& in) { in.isKids = true; }, AdPlacement::contentTransition, "block(kidsRestricted)"},
      {"inline while playing for kids",
       [](auto& in) {
         // The same kids-and-playing input is allowed on liveTvInline, so the playback and kids
         // rules each block only some placements.
         in.isKids = true;
         in.playbackActive = true;
       },
       AdPlacement::liveTvInline, "allow"},
  };
  for (const auto& c : cases) {
    AdEligibilityInput input = open;
    c.change(input);
    EXPECT_EQ(AdEligibility::evaluate(input, c.placement).toString(), c.expected) << c.what;
  }
  // Compares against AdDecision::allow() directly, not only through the string form.
  EXPECT_EQ(AdEligibility::evaluate(open, AdPlacement::homeInline), AdDecision::allow());

  EXPECT_TRUE(AdEligibility::mayInitialize(open));
  open.consent = AdConsentStatus::unknown;
  // Initialization needs a known consent; unknown consent refuses it.
  EXPECT_FALSE(AdEligibility::mayInitialize(open));
}

class AdFrequencyTest : public ::testing::Test {
 protected:
  // The controller reads time through a lambda that captures the fixture, so it sees every later
  // change to `now` and must not outlive the fixture.
  AdFrequencyController make(AdFrequencySnapshot snapshot = {}) {
    return AdFrequencyController(snapshot, [this] { return now; });
  }
  void advance(seconds by) { now += by; }

  UtcTime now{std::chrono::milliseconds{1'700'000'000'000}};
};

TEST_F(AdFrequencyTest, InterstitialsWaitForWarmupActionsSpacingAndTheCap) {
  auto frequency = make();
  for (int i = 0; i < 10; ++i) frequency.recordAction();
  // Ten actions but only 59 s into the session keep the warmup block; at 60 s the interstitial is
  // allowed.
  advance(seconds(59));
  EXPECT_EQ(frequency.interstitialBlock(), InterstitialBlock::sessionWarmup);
  advance(seconds(1));
  EXPECT_TRUE(frequency.canShowInterstitial());

  frequency.recordInterstitialShown();
  frequency.recordAction();
  frequency.recordAction();
  frequency.recordScreenTransition();
  // After a shown interstitial, spacing still blocks at 239 s and lifts at 240 s; the two actions
  // and one screen transition recorded since then are enough.
  advance(seconds(239));
  EXPECT_EQ(frequency.interstitialBlock(), InterstitialBlock::tooSoon);
  advance(seconds(1));
  EXPECT_EQ(frequency.interstitialBlock(), std::nullopt);

  frequency.recordInterstitialShown();
  advance(seconds(240));
  frequency.recordAction();
  frequency.recordAction();
  // With spacing passed, two actions alone are not enough; one screen transition added on top
  // clears the block.
  EXPECT_EQ(frequency.interstitialBlock(), InterstitialBlock::notEnoughActions);
  frequency.recordScreenTransition();
  EXPECT_TRUE(frequency.canShowInterstitial());

  // Six more shows bring the session to eight, after which neither time nor actions lift the
  // session cap.
  for (int shown = 2; shown < 8; ++shown) frequency.recordInterstitialShown();
  advance(seconds(100'000));
  for (int i = 0; i < 5; ++i) frequency.recordAction();
  EXPECT_EQ(frequency.interstitialBlock(), InterstitialBlock::sessionCap);
}

TEST_F(AdFrequencyTest, TheLastInterstitialSurvivesARestartAndAClockSetBack) {
  const UtcTime later = now + seconds(1000);
  // The restored snapshot puts the last interstitial 1000 s after the clock's current time, as if
  // the clock had been set back.
  auto frequency = make({later});
  advance(seconds(60));
  for (int i = 0; i < 3; ++i) frequency.recordAction();
  // Warmup is over and three actions are recorded, but spacing is measured from the stored later
  // time, so it is still too soon.
  EXPECT_EQ(frequency.interstitialBlock(), InterstitialBlock::tooSoon);
  // Exactly 240 s after the stored time the block lifts, and the snapshot still reports the
  // restored time because nothing has been shown since.
  now = later + seconds(240);
  EXPECT_TRUE(frequency.canShowInterstitial());
  EXPECT_EQ(frequency.snapshot().lastInterstitialAt, later);
}

TEST_F(AdFrequencyTest, LoadsBackOffUpToFifteenMinutes) {
  auto frequency = make();
  EXPECT_TRUE(frequency.canLoad());
  // Each failure in a row doubles the wait from 30 s up to a cap of 900 s, reached at the sixth
  // failure; each wait is checked one second before its end and again at its end.
  const int waits[] = {30, 60, 120, 240, 480, 900, 900, 900, 900, 900, 900, 900, 900};
  for (const int wait : waits) {
    frequency.recordLoadFailure();
    advance(seconds(wait - 1));
    EXPECT_FALSE(frequency.canLoad()) << wait;
    advance(seconds(1));
    EXPECT_TRUE(frequency.canLoad()) << wait;
  }
  // A success resets the streak, so the next failure waits 30 s again.
  frequency.recordLoadSuccess();
  frequency.recordLoadFailure();
  advance(seconds(30));
  EXPECT_TRUE(frequency.canLoad());
}

TEST(AdFrequencySnapshotTest, OnlyAParseableTimeIsRead) {
  const AdFrequencySnapshot snapshot{UtcTime{std::chrono::milliseconds{1'714'557'600'000}}};
  // A set time writes as an ISO UTC string with milliseconds and reads back equal; an unset time
  // writes null.
  EXPECT_EQ(snapshot.toJson().dump(), R"({"lastInterstitialAt":"2024-05-01T10:00:00.000Z"})");
  EXPECT_EQ(AdFrequencySnapshot::fromJson(snapshot.toJson()), snapshot);
  EXPECT_EQ(AdFrequencySnapshot().toJson().dump(), R"({"lastInterstitialAt":null})");
  // A number, an unparseable string or a non-object each read back as no stored time.
  for (const char* stored :
       {R"({"lastInterstitialAt":1714557600})", R"({"lastInterstitialAt":"soon"})", "[]"}) {
    EXPECT_EQ(AdFrequencySnapshot::fromJson(nlohmann::ordered_json::parse(stored)).lastInterstitialAt,
              std::nullopt)
        << stored;
  }
}

}  // namespace
}  // namespace kelv
