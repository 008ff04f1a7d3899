// The player page's decisions, driven by dispatching keys and intents to its
// view model over a real catalogue and a scripted engine.
#include "features/ads/application/player_visible.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/settings/application/parental_control_controller.h"
#include "features/settings/application/settings_controller.h"
#include "support/player_page_fixture.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::drainEvents;

// Uses the shared fixture as it is. Its press() returns whether the page handled a key; false
// means the key goes on to the focused control.
class PlayerScreenTest : public test::PlayerPageFixture {};

// The live list, as the zaps here trace it, runs c1, c2, c12, c50. Up from c50 wraps to c1. A zap
// shows the overlay, so it is hidden again before each next key. Down from c1 wraps to c50, and
// Channel Down from c50 steps back to c12.
TEST_F(PlayerScreenTest, ZapsThroughTheLiveListWrappingAtBothEnds) {
  auto& screen = open();
  play(channel("c50"));
  screen.toggleOverlay();
  ASSERT_FALSE(screen.overlayVisible());

  EXPECT_TRUE(press(Qt::Key_Up));
  EXPECT_TRUE(waitForChannel("c1")) << "Up at the last channel plays the first";
  EXPECT_TRUE(screen.overlayVisible()) << "a zap shows the overlay";

  screen.toggleOverlay();
  EXPECT_TRUE(press(Qt::Key_Down));
  EXPECT_TRUE(waitForChannel("c50")) << "Down at the first plays the last";

  screen.toggleOverlay();
  press(Qt::Key_ChannelDown);
  EXPECT_TRUE(waitForChannel("c12"));
}

// The id is changed so the channel is not in the list. For both Up and Down the zap starts at c1.
// Each round plays the stray channel again and hides the overlay first.
TEST_F(PlayerScreenTest, ZapFromAChannelOutsideTheListStartsAtTheFirst) {
  auto& screen = open();
  Channel stray = channel("c2");
  stray.id = "from-search";
  for (int key : {Qt::Key_Up, Qt::Key_Down}) {
    play(stray);
    screen.toggleOverlay();
    press(key);
    EXPECT_TRUE(waitForChannel("c1")) << key;
  }
}

// With the "adult" category selected, the list holds only the playing channel. A +1 zap opens no
// stream but still shows the overlay.
TEST_F(PlayerScreenTest, ZappingAOneChannelListOnlyShowsTheOverlay) {
  container_->set(selectedLiveCategoryProvider, std::optional<std::string>("adult"));
  auto& screen = open();
  play(channel("c50"));
  const auto opened = engine_->opened.size();
  screen.toggleOverlay();
  test::runTask(screen.zapChannel(+1));
  drainEvents();
  EXPECT_EQ(engine_->opened.size(), opened);
  EXPECT_TRUE(screen.overlayVisible());
}

// Left is not handled and moves focus into the controls. The following Up therefore goes to the
// controls too, and c1 keeps playing.
TEST_F(PlayerScreenTest, ArrowsGoOnToTheControlsWhenTheyAreNotZapsOrSeeks) {
  auto& screen = open();
  play(channel("c1"));
  ASSERT_TRUE(screen.overlayVisible());
  EXPECT_FALSE(press(Qt::Key_Left)) << "Left moves into the controls";
  EXPECT_FALSE(press(Qt::Key_Up));
  EXPECT_EQ(playingId(), "c1");
}

// An arrow that goes on to the controls while they are hidden shows them:
// the keyboard never moves over controls no one sees.
TEST_F(PlayerScreenTest, AnArrowGoingOnToHiddenControlsShowsThem) {
  // During an episode, Up, Down and Tab pressed with the overlay hidden are each left unhandled
  // and show the overlay.
  auto& screen = open();
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*episode));
  drainEvents();
  for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab}) {
    screen.toggleOverlay();
    ASSERT_FALSE(screen.overlayVisible());
    EXPECT_FALSE(press(key)) << "the key goes on to the controls";
    EXPECT_TRUE(screen.overlayVisible()) << QTest::toString(Qt::Key(key));
  }
}

// Up zaps because only the channel start showed the overlay. Down zaps because only that zap did.
// Tab into the controls makes Up a control key until popupClosed gives zapping back. Digits typed
// after Right count as a channel change as well, so the Up after c12 zaps again, wrapping to c50.
TEST_F(PlayerScreenTest, UpAndDownZapWhileOnlyAChannelChangeShowsTheOverlay) {
  auto& screen = open();
  play(channel("c1"));
  ASSERT_TRUE(screen.overlayVisible());
  EXPECT_TRUE(press(Qt::Key_Up)) << "the page opened on a channel";
  EXPECT_TRUE(waitForChannel("c2"));
  ASSERT_TRUE(screen.overlayVisible());
  EXPECT_TRUE(press(Qt::Key_Down)) << "a zap showed the overlay";
  EXPECT_TRUE(waitForChannel("c1"));

  EXPECT_FALSE(press(Qt::Key_Tab)) << "Tab moves into the controls";
  EXPECT_FALSE(press(Qt::Key_Up));
  screen.popupClosed();
  EXPECT_TRUE(press(Qt::Key_Up)) << "a closed menu gives Up back to zapping";
  EXPECT_TRUE(waitForChannel("c2"));

  // A typed number is a channel change too.
  press(Qt::Key_Right);
  press(Qt::Key_1, QStringLiteral("1"));
  press(Qt::Key_2, QStringLiteral("2"));
  numberDelayPasses();
  EXPECT_TRUE(waitForChannel("c12"));
  EXPECT_TRUE(press(Qt::Key_Up));
  EXPECT_TRUE(waitForChannel("c50"));
}

// The three Up presses are sent directly, before the session has started any of them. Each step
// counts from the channel last asked for, not the one playing, so c1 steps through c2 and c12 to
// c50.
TEST_F(PlayerScreenTest, QuickZapsStepOnFromTheChannelLastAskedFor) {
  auto& screen = open();
  play(channel("c1"));
  // Three presses before the session has started any of them.
  for (int i = 0; i < 3; ++i) screen.handleKey(Qt::Key_Up, 0, {}, false);
  EXPECT_TRUE(waitForChannel("c50")) << "c1 → c2 → c12 → c50";
}

TEST_F(PlayerScreenTest, PausedTheOverlayStaysAndHidesAgainOncePlaying) {
  // The three delays are the overlay hide delay, the number delay and the length of one
  // sleep-timer minute. The sleep test below confirms this: with 4 ms per minute, 15 minutes wait
  // 60 ms.
  auto& screen = open({60ms, 40ms, 60000ms});
  play(channel("c1"));
  press(Qt::Key_Space);
  ASSERT_EQ(sessionState().playerState.status, PlaybackStatus::paused);
  ASSERT_TRUE(screen.overlayVisible());
  // While paused, the hide timer runs out (hideScheduled turns false) but the overlay stays.
  // Resuming play lets it hide.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.hideScheduled(); }, 2000));
  drainEvents();
  EXPECT_TRUE(screen.overlayVisible()) << "the hide delay passed while paused";

  press(Qt::Key_Space);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.overlayVisible(); }, 2000)) << "playing again, it hides";
}

// The extra /player route makes the page count two player routes, so the first back press is taken
// by the pop guard. The overlay's back button must still leave to /home. A second back must not
// pop past /home.
TEST_F(PlayerScreenTest, TheBackArrowLeavesWhileThePlayerIsTheTopRoute) {
  // Two player routes (a channel opened twice): the page counts both, so
  // the pop guard takes the first pop for its own; the page is still on top
  // and must still leave.
  router_->push(QStringLiteral("/player"));
  auto& screen = open();
  play(channel("c1"));
  router_->pop();
  ASSERT_EQ(router_->location(), QStringLiteral("/player"));
  screen.overlay()->back();
  EXPECT_EQ(router_->location(), QStringLiteral("/home"));
  screen.overlay()->back();
  EXPECT_EQ(router_->location(), QStringLiteral("/home")) << "never the page below";
}

// Each digit restarts the 40 ms delay, so 1 and 2 within it make 12. When the delay passes, the
// number text is cleared. Pressing 1, waiting, then pressing 2 plays c1 and then c2.
TEST_F(PlayerScreenTest, TypedNumbersPlayTheirChannel) {
  auto& screen = open();
  play(channel("c1"));

  EXPECT_TRUE(press(Qt::Key_1, QStringLiteral("1")));
  EXPECT_TRUE(press(Qt::Key_2, QStringLiteral("2")));
  EXPECT_EQ(screen.numberText(), QStringLiteral("12"));
  EXPECT_TRUE(numberTimer_->pending());
  EXPECT_EQ(numberTimer_->pendingDelay, 40ms) << "each digit restarts the delay";
  numberDelayPasses();
  EXPECT_TRUE(waitForChannel("c12")) << "1 and 2 within the delay make 12";
  EXPECT_EQ(screen.numberText(), QString());

  press(Qt::Key_1, QStringLiteral("1"));
  numberDelayPasses();
  EXPECT_TRUE(waitForChannel("c1"));
  press(Qt::Key_2, QStringLiteral("2"));
  numberDelayPasses();
  EXPECT_TRUE(waitForChannel("c2")) << "a pause longer than the delay starts a new number";
}

// "07" names no channel and opens nothing. Thirty nines leave the text at exactly kMaxDigits, and
// it is cleared once the delay passes. The later "2" plays c2, and it is the only stream opened.
TEST_F(PlayerScreenTest, NumbersWithoutAChannelPlayNothing) {
  auto& screen = open();
  play(channel("c1"));
  const auto opened = engine_->opened.size();
  press(Qt::Key_0, QStringLiteral("0"));
  press(Qt::Key_7, QStringLiteral("7"));
  numberDelayPasses();
  // Held far past any channel number, the buffer stays bounded.
  for (int i = 0; i < 30; ++i) press(Qt::Key_9, QStringLiteral("9"));
  EXPECT_EQ(screen.numberText().size(), NumberEntry::kMaxDigits);
  numberDelayPasses();
  EXPECT_EQ(screen.numberText(), QString());
  // A number that exists afterwards plays, and is the only channel opened.
  press(Qt::Key_2, QStringLiteral("2"));
  numberDelayPasses();
  EXPECT_TRUE(waitForChannel("c2"));
  EXPECT_EQ(engine_->opened.size(), opened + 1);
}

// With a PIN hash set and the "adult" category locked, c50 can neither be dialled nor zapped to.
// So Down from c1 wraps to c12, the last unlocked channel. Setting the unlocked flag lets "50"
// play.
TEST_F(PlayerScreenTest, ParentalLockHidesChannelsFromNumbersAndZapping) {
  container_->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    return s.copyWith({.pinHash = std::string("hash"), .lockedCategoryIds = std::set<std::string>{"adult"}});
  });
  auto& screen = open();
  play(channel("c1"));
  const auto opened = engine_->opened.size();
  press(Qt::Key_5, QStringLiteral("5"));
  press(Qt::Key_0, QStringLiteral("0"));
  numberDelayPasses();
  EXPECT_EQ(engine_->opened.size(), opened) << "channel 50 is locked";

  screen.toggleOverlay();
  press(Qt::Key_Down);
  EXPECT_TRUE(waitForChannel("c12")) << "the locked channel is not in the zap list";

  container_->set(parentalUnlockedProvider, true);
  press(Qt::Key_5, QStringLiteral("5"));
  press(Qt::Key_0, QStringLiteral("0"));
  numberDelayPasses();
  EXPECT_TRUE(waitForChannel("c50")) << "unlocked, the number plays";
}

// Digits are not handled during an episode and leave no number text.
TEST_F(PlayerScreenTest, DigitsDuringAnEpisodeAreNotHandled) {
  auto& screen = open();
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*episode, std::string("Harbour")));
  drainEvents();
  EXPECT_FALSE(press(Qt::Key_1, QStringLiteral("1")));
  EXPECT_EQ(screen.numberText(), QString());
}

TEST_F(PlayerScreenTest, VolumeKeysStepMuteAndClamp) {
  open();
  play(channel("c1"));
  struct Case {
    double before;
    int key;
    double after;
  };
  // Volume runs from 0 to 1 in steps of 0.1. M mutes at any level, and at 0 it restores to 1.0. =
  // and - clamp at the ends, so 0.95 goes to 1.0 and 0.05 goes to 0. Keypad + at 0.5 gives 0.6.
  const Case cases[] = {{0.35, Qt::Key_M, 0.0},
                        {0.0, Qt::Key_M, 1.0},
                        {0.95, Qt::Key_Equal, 1.0},
                        {0.05, Qt::Key_Minus, 0.0},
                        {0.5, Qt::Key_Plus, 0.6}};
  // Each case first reports its starting volume so the key steps from a known level. Plus is sent
  // with the keypad modifier, the same combination the key map table expects.
  for (const Case& c : cases) {
    engine_->report({.volume = c.before});
    drainEvents();
    press(c.key, {}, c.key == Qt::Key_Plus ? Qt::KeypadModifier : Qt::NoModifier);
    ASSERT_FALSE(engine_->volumes.empty());
    EXPECT_NEAR(engine_->volumes.back(), c.after, 1e-9) << c.before << " key " << c.key;
  }
}

TEST_F(PlayerScreenTest, SpaceTogglesAndSeeksMoveFromThePosition) {
  auto& screen = open();
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*episode));
  // The position is reported only once, so both seeks count from 60 s. Left goes back 10 s to 50 s
  // and Right goes forward 30 s to 90 s. A seek also shows the hidden overlay.
  engine_->report({.position = 60s, .duration = 600s});
  drainEvents();
  screen.toggleOverlay();
  press(Qt::Key_Space);
  EXPECT_EQ(engine_->toggles, 1);
  press(Qt::Key_Left);
  press(Qt::Key_Right);
  ASSERT_EQ(engine_->seeks.size(), 2u);
  EXPECT_EQ(engine_->seeks[0], 50s);
  EXPECT_EQ(engine_->seeks[1], 90s);
  EXPECT_TRUE(screen.overlayVisible());
}

// F11 sets the full-screen wish in the display provider and the window follows it. The first
// Escape only leaves full screen. Once F has entered it again, two Escapes are needed to leave the
// player.
TEST_F(PlayerScreenTest, FullScreenFollowsKeysAndEscapeLeavesItBeforeThePage) {
  auto& screen = open();
  play(channel("c1"));
  press(Qt::Key_F11);
  EXPECT_TRUE(container_->read(videoDisplayProvider).fullscreen);
  EXPECT_TRUE(window_->fullScreenNow);

  press(Qt::Key_Escape);
  EXPECT_FALSE(window_->fullScreenNow) << "the first Escape only leaves full screen";
  EXPECT_TRUE(screen.shown());

  press(Qt::Key_F);
  EXPECT_TRUE(window_->fullScreenNow);
  press(Qt::Key_Escape);
  press(Qt::Key_Escape);
  EXPECT_FALSE(screen.shown()) << "the second Escape leaves the player";
  EXPECT_EQ(router_->location(), QStringLiteral("/home"));
}

// Destroying the page in full screen restores the window but keeps the wish in the provider. The
// next page applies the wish only after its first frame.
TEST_F(PlayerScreenTest, ClosingInFullScreenRestoresTheWindowAndTheNextPageEntersAgain) {
  auto& screen = open();
  play(channel("c1"));
  screen.firstFrame();
  display().setFullscreen(true);
  drainEvents();
  ASSERT_TRUE(window_->fullScreenNow);

  screen_.reset();
  drainEvents();
  EXPECT_FALSE(window_->fullScreenNow);
  EXPECT_TRUE(container_->read(videoDisplayProvider).fullscreen) << "the wish outlives the page";

  auto& next = open();
  drainEvents();
  EXPECT_FALSE(window_->fullScreenNow) << "not before the first frame";
  next.firstFrame();
  drainEvents();
  EXPECT_TRUE(window_->fullScreenNow);
}

// Return on a hidden overlay is handled and shows it. The next Return is left for the focused
// control.
TEST_F(PlayerScreenTest, EnterShowsAHiddenOverlayThenGoesToTheFocusedControl) {
  auto& screen = open();
  play(channel("c1"));
  screen.toggleOverlay();
  EXPECT_TRUE(press(Qt::Key_Return));
  EXPECT_TRUE(screen.overlayVisible());
  EXPECT_FALSE(press(Qt::Key_Return));
}

// The overlay hides after the 60 ms delay. Mute does not bring it back, while showOverlay does.
TEST_F(PlayerScreenTest, OverlayHidesAfterTheDelayAndMuteLeavesItAlone) {
  auto& screen = open({60ms, 40ms, 60000ms});
  play(channel("c1"));
  EXPECT_TRUE(screen.overlayVisible());
  EXPECT_TRUE(test::waitFor([&] { return !screen.overlayVisible(); }));
  press(Qt::Key_M);
  EXPECT_FALSE(screen.overlayVisible());
  screen.showOverlay();
  EXPECT_TRUE(screen.overlayVisible());
}

TEST_F(PlayerScreenTest, SleepTimerClosesThePageAndStopsTheSession) {
  // One sleep-timer minute lasts 4 ms here, so 15 minutes are a 60 ms delay. Setting 0 cancels the
  // timer. Firing a 30-minute timer closes the page, clears nowPlaying and stops the engine
  // exactly once.
  auto& screen = open({30s, 40ms, 4ms});
  play(channel("c1"));
  QSignalSpy notices(&screen, &PlayerScreenModel::notice);

  screen.setSleepTimer(15);
  EXPECT_TRUE(screen.sleepRunning());
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Playback will stop in 15 minutes."));
  EXPECT_EQ(sleepTimer_->pendingDelay, 60ms) << "15 minutes of 4 ms";
  screen.setSleepTimer(0);
  EXPECT_FALSE(screen.sleepRunning());
  EXPECT_FALSE(sleepTimer_->pending()) << "Off cancels the timer";

  screen.setSleepTimer(30);
  sleepTimer_->fire();
  EXPECT_TRUE(test::waitFor([&] { return !screen.shown(); }));
  EXPECT_TRUE(test::waitFor([&] { return !sessionState().nowPlaying.has_value(); }));
  EXPECT_EQ(engine_->stops, 1);
}

// Leaving through router.go stops the session. Destroying the page afterwards adds no second stop.
TEST_F(PlayerScreenTest, AnyPopStopsTheSessionOnce) {
  auto& screen = open();
  play(channel("c1"));
  router_->go(QStringLiteral("/home"));
  EXPECT_FALSE(screen.shown());
  EXPECT_TRUE(test::waitFor([&] { return !sessionState().nowPlaying.has_value(); }));
  screen_.reset();
  drainEvents();
  EXPECT_EQ(engine_->stops, 1);
}

// The first ended report autoplays episode 2 and sets the title to series, season and episode. At
// the last episode every ended report decides against autoplay, even after playing again. The open
// count stays at 2.
TEST_F(PlayerScreenTest, AnEndedEpisodeAutoplaysTheNextOnlyOnce) {
  auto& screen = open();
  QSignalSpy decisions(&screen, &PlayerScreenModel::autoplayDecided);
  const auto first = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*first, std::string("Harbour")));
  drainEvents();
  engine_->report({.status = PlaybackStatus::ended});
  ASSERT_TRUE(test::waitFor([&] { return decisions.size() == 1; }));
  EXPECT_TRUE(decisions.at(0).at(0).toBool());
  EXPECT_EQ(engine_->opened.size(), 2u);
  EXPECT_EQ(screen.overlay()->title(), QStringLiteral("Harbour \u2014 S1 \u00B7 E2"));

  engine_->report({.status = PlaybackStatus::ended});
  ASSERT_TRUE(test::waitFor([&] { return decisions.size() == 2; }));
  EXPECT_FALSE(decisions.at(1).at(0).toBool()) << "the last episode has no next";
  engine_->report({.status = PlaybackStatus::playing});
  engine_->report({.status = PlaybackStatus::ended});
  ASSERT_TRUE(test::waitFor([&] { return decisions.size() == 3; }));
  EXPECT_FALSE(decisions.at(2).at(0).toBool());
  drainEvents();
  EXPECT_EQ(engine_->opened.size(), 2u) << "after the last episode the ended state stays";
}

// With the autoplay setting off, the decision is false and no second stream is opened.
TEST_F(PlayerScreenTest, AutoplayFollowsTheSetting) {
  container_->notifier(settingsProvider).update([](const AppSettings& s) {
    return s.copyWith({.autoPlayNextEpisode = false});
  });
  auto& screen = open();
  QSignalSpy decisions(&screen, &PlayerScreenModel::autoplayDecided);
  const auto first = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*first));
  engine_->report({.status = PlaybackStatus::ended});
  ASSERT_TRUE(test::waitFor([&] { return decisions.size() == 1; }));
  EXPECT_FALSE(decisions.at(0).at(0).toBool());
  drainEvents();
  EXPECT_EQ(engine_->opened.size(), 1u);
}

// Opening the page takes one hold on the wake lock. The on-screen and visible flags turn on only
// at the first frame. Destroying the page releases the hold and clears both flags.
TEST_F(PlayerScreenTest, PageHoldsTheWakeLockAndTellsTheAppItIsOnScreen) {
  auto& screen = open();
  EXPECT_EQ(wakeLock_->holders, 1);
  EXPECT_FALSE(container_->read(playerOnScreenProvider)) << "only after the first frame";
  screen.firstFrame();
  EXPECT_TRUE(container_->read(playerOnScreenProvider));
  EXPECT_TRUE(container_->read(playerVisibleProvider));
  screen_.reset();
  drainEvents();
  EXPECT_EQ(wakeLock_->holders, 0);
  EXPECT_FALSE(container_->read(playerOnScreenProvider));
  EXPECT_FALSE(container_->read(playerVisibleProvider));
}

// Playing to 5 s first makes the later error an interruption, so a retry banner counting attempt 1
// shows instead of the error view. With playOnOpen off, the retry does not resume playback before
// the checks.
TEST_F(PlayerScreenTest, StatusLayersFollowTheRecovery) {
  auto& screen = open();
  play(channel("c1"));
  engine_->report({.status = PlaybackStatus::playing, .position = 5s});
  drainEvents();
  engine_->playOnOpen = false;
  engine_->report({.status = PlaybackStatus::loading});
  drainEvents();
  EXPECT_TRUE(screen.showSpinner());
  engine_->report({.status = PlaybackStatus::error, .errorMessage = QStringLiteral("boom")});
  drainEvents();
  EXPECT_TRUE(screen.showRetryBanner());
  EXPECT_EQ(screen.retryText(), QStringLiteral("Stream interrupted \u2014 reconnecting (attempt 1)\u2026"))
      << "it had played before it broke";
  EXPECT_FALSE(screen.showError()) << "no error view while retrying";
}

// For a channel the banner offset is 0. An episode with the overlay shown lifts the banner by
// kBannerOffset, and hiding the overlay brings the offset back to 0.
TEST_F(PlayerScreenTest, BannerClearsTheControlBarOnlyForNonChannels) {
  auto& screen = open();
  play(channel("c1"));
  EXPECT_EQ(screen.bannerOffset(), 0);
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*episode));
  drainEvents();
  EXPECT_EQ(screen.bannerOffset(), PlayerScreenModel::kBannerOffset);
  screen.toggleOverlay();
  EXPECT_EQ(screen.bannerOffset(), 0);
}

}  // namespace
}  // namespace kelv
