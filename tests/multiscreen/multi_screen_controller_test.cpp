// The multi-screen controller against scripted engines, a real catalogue and
// an in-memory settings store.
#include "features/multiscreen/application/multi_screen_controller.h"
#include "core/logging/app_logger.h"
#include "features/settings/application/parental_control_controller.h"
#include "multi_screen_world.h"
#include "support/coro_test.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QTest>

namespace kelv {
namespace {

// Each test builds its channels through the world's helper, so a channel for an id here matches
// the one the world's controller sees.
Channel channel(const std::string& id) { return test::MultiScreenWorld::channel(id); }

// Every test drives one controller from a shared world of fake engines, a fake library and an
// in-memory store. The constructor clears the app log, so warnings() counts only what this test
// caused. It also holds a no-op listener on the provider, which keeps the controller alive between
// calls.
class MultiScreenControllerTest : public ::testing::Test {
 protected:
  MultiScreenControllerTest() {
    AppLogger::instance().clear();
    keepAlive_ = container_->listen(multiScreenControllerProvider, [] {});
  }

  void setProfile(const std::string& id) { world_.setProfile(id); }
  void setRemember(bool remember) { world_.updateSettings({.rememberMultiScreenLayout = remember}); }
  MultiScreenController& controller() { return container_->notifier(multiScreenControllerProvider); }
  const MultiScreenState& state() { return container_->read(multiScreenControllerProvider); }
  // Awaits the task, then drains queued events, so engine reports and state updates have landed
  // before the next assertion reads state().
  void run(QCoro::Task<void> task) {
    test::runTask(std::move(task));
    test::drainEvents();
  }
  // The players the controller hands out are the world's fakes, whose recorded opens, volumes,
  // pauses and bitrate caps the tests inspect.
  test::FakeMediaPlayer& engineAt(int index) {
    auto* player = controller().playerAt(index);
    EXPECT_NE(player, nullptr) << "slot " << index;
    return *static_cast<test::FakeMediaPlayer*>(player);
  }
  // The session is stored under a key ending in the profile id; the no-profile test uses the key
  // with nothing after the dot.
  std::optional<std::string> stored() { return store_->readRaw("multi_screen_session.p1"); }
  // Assigns a, b, c and so on to slots 0 up to count - 1, each run to completion; count may be at
  // most six. Calling it again with a larger count assigns the earlier slots once more.
  void fill(int count) {
    const char* ids[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < count; ++i) run(controller().assignChannel(i, channel(ids[i])));
  }
  // Counts only warning entries whose message matches exactly; tests still take a baseline before
  // the event they check.
  int warnings(const QString& text) {
    int n = 0;
    for (const auto& e : AppLogger::instance().entries())
      n += e.level == LogLevel::warning && e.message == text;
    return n;
  }

  // The reference members alias the world's fields and rely on world_ being declared first.
  // keepAlive_ is declared last, so it is destroyed first and releases the controller before the
  // world goes.
  test::MultiScreenWorld world_;
  std::unique_ptr<state::Container>& container_ = world_.container;
  std::shared_ptr<SettingsStore>& store_ = world_.store;
  std::shared_ptr<test::FakeLibraryRepository>& library_ = world_.library;
  std::vector<test::FakeMediaPlayer*>& engines_ = world_.engines;
  state::Subscription keepAlive_;
};

// Six slots: slot 2 has no channel, slot 4 names a channel the catalogue lacks, and only slot 0 is
// unmuted (the third field is muted). That leaves four playable slots (0, 1, 3, 5), hence four
// engines and the medium cap.
TEST_F(MultiScreenControllerTest, RestoresSavedSessionDroppingVanishedChannelsWithoutWritingBack) {
  std::vector<MultiScreenSlot> slotList;
  const char* ids[] = {"a", "b", nullptr, "c", "gone", "d"};
  for (int i = 0; i < 6; ++i) {
    slotList.push_back({i, ids[i] ? std::optional<std::string>(ids[i]) : std::nullopt, i != 0, 0.5});
  }
  const std::string text = MultiScreenSession(MultiScreenAudioMode::multiple, 6, slotList).toJson().dump();
  store_->writeRaw("multi_screen_session.p1", text);

  run(controller().initialize());
  EXPECT_TRUE(state().restored);
  EXPECT_EQ(state().session.slotCount(), 6);
  EXPECT_FALSE(state().session.slot(4).channelId);
  EXPECT_TRUE(state().session.slot(4).muted);
  EXPECT_EQ(engines_.size(), 4u);
  EXPECT_EQ(controller().playerAt(4), nullptr);
  EXPECT_EQ(engineAt(5).opened.at(0).title, QStringLiteral("d"));
  EXPECT_EQ(engineAt(0).volumes.back(), 0.5) << "the audible slot plays at its volume";
  EXPECT_EQ(engineAt(1).volumes.back(), 0.0);
  EXPECT_EQ(engineAt(0).bitrateCaps.back(), MultiScreenController::kMediumCap) << "auto with four streams";
  // The restored session drops "gone" from slot 4, yet the stored text stays byte for byte as
  // written.
  EXPECT_EQ(stored(), text) << "restoring writes nothing";

  run(controller().initialize());
  EXPECT_EQ(engines_.size(), 4u) << "a second initialize does nothing";
}

// A saved session does not bring back what the parental locks now hide.
TEST_F(MultiScreenControllerTest, RestoreLeavesOutChannelsTheParentalLocksHide) {
  // Channel f is the one the lock on "late" hides here: slot 0 comes back empty with no player,
  // while slot 1 keeps a.
  std::vector<MultiScreenSlot> slotList{{0, std::string("f"), false, 1.0}, {1, std::string("a"), true, 1.0}};
  store_->writeRaw("multi_screen_session.p1",
                   MultiScreenSession(MultiScreenAudioMode::single, 2, slotList).toJson().dump());
  world_.setProfile("p1", true);
  container_->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    auto locked = s;
    locked.lockedCategoryIds = {"late"};
    return locked;
  });

  run(controller().initialize());
  EXPECT_FALSE(state().session.slot(0).channelId);
  EXPECT_EQ(state().session.slot(1).channelId, std::optional<std::string>("a"));
  EXPECT_EQ(controller().playerAt(0), nullptr);
}

// Without a profile, the session under the empty-id key is not read: the layout stays at the
// default four slots, not the stored two. Assigning a channel records no history and leaves that
// key unchanged.
TEST_F(MultiScreenControllerTest, NothingRestoredSavedOrRecordedWithoutProfile) {
  store_->writeRaw("multi_screen_session.",
                   MultiScreenSession::empty(MultiScreenAudioMode::single).resized(2).toJson().dump());
  setProfile("");
  run(controller().initialize());
  EXPECT_TRUE(state().restored);
  EXPECT_EQ(state().session.slotCount(), 4);
  fill(1);
  EXPECT_TRUE(library_->saves.empty());
  EXPECT_EQ(store_->readRaw("multi_screen_session."),
            MultiScreenSession::empty(MultiScreenAudioMode::single).resized(2).toJson().dump());
}

TEST_F(MultiScreenControllerTest, AssignOpensMutedSelectsSavesAndRecordsHistory) {
  run(controller().initialize());
  Channel c = channel("b");
  c.userAgent = "Agent/1";
  c.referrer = "http://127.0.0.1/";
  // The headers reach the engine under lower-case names, the referrer as "referer". The channel
  // opens without starting and is set silent twice, once per volume write.
  run(controller().assignChannel(2, c));
  EXPECT_EQ(state().session.selectedIndex(), 2);
  EXPECT_TRUE(state().session.slot(2).muted);
  auto& engine = engineAt(2);
  ASSERT_EQ(engine.opened.size(), 1u);
  EXPECT_EQ(engine.opened[0].headers.at(QStringLiteral("user-agent")), QStringLiteral("Agent/1"));
  EXPECT_EQ(engine.opened[0].headers.at(QStringLiteral("referer")), QStringLiteral("http://127.0.0.1/"));
  EXPECT_EQ(engine.opened[0].title, QStringLiteral("Channel b"));
  EXPECT_FALSE(engine.opened[0].start);
  EXPECT_EQ(engine.volumes, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(state().runtimeAt(2).status, PlaybackStatus::playing);
  ASSERT_EQ(library_->saves.size(), 1u);
  EXPECT_EQ(library_->saves[0].ref, (ContentRef{ContentType::channel, "b"}));
  EXPECT_EQ(stored(), state().session.toJson().dump());

  // The default layout has four slots, so index 4 is outside it and no engine is made.
  run(controller().assignChannel(4, channel("c")));
  EXPECT_EQ(engines_.size(), 1u) << "an index outside the layout does nothing";
}

// The caps seen here: two streams get none, three or four get kMediumCap, five get kLowCap. An
// explicit high quality lifts every cap, and medium puts kMediumCap back.
TEST_F(MultiScreenControllerTest, AutoQualityCapsByNumberOfStreams) {
  run(controller().initialize());
  controller().setLayout(6);
  fill(2);
  EXPECT_EQ(engineAt(0).bitrateCaps.back(), std::nullopt);
  fill(3);
  EXPECT_EQ(engineAt(0).bitrateCaps.back(), MultiScreenController::kMediumCap);
  fill(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engineAt(i).bitrateCaps.back(), MultiScreenController::kLowCap) << i;
  controller().setQuality(StreamQuality::high);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engineAt(i).bitrateCaps.back(), std::nullopt) << i;
  controller().setQuality(StreamQuality::medium);
  EXPECT_EQ(engineAt(4).bitrateCaps.back(), MultiScreenController::kMediumCap);
}

// Going from four slots to two disposes only the engines of slots 2 and 3. The maximized slot 3
// and the move source 1 are both cleared, even though slot 1 survives.
TEST_F(MultiScreenControllerTest, ShrinkingLayoutDisposesOnlyDroppedPlayersAndClearsMaximizeAndMove) {
  run(controller().initialize());
  fill(4);
  const std::vector<test::FakeMediaPlayer*> engines = engines_;
  controller().toggleMaximize(3);
  controller().beginMove(1);
  controller().setLayout(2);
  EXPECT_FALSE(engines[0]->disposed);
  EXPECT_FALSE(engines[1]->disposed);
  EXPECT_TRUE(engines[2]->disposed);
  EXPECT_TRUE(engines[3]->disposed);
  EXPECT_EQ(controller().playerAt(2), nullptr);
  EXPECT_FALSE(state().maximizedIndex);
  EXPECT_FALSE(state().moveSource);
  EXPECT_EQ(state().runtime.size(), 2u);
  EXPECT_EQ(state().session.slotCount(), 2);
  // Lets the disposed engines' deferred deletion run while the world still exists.
  test::drainEvents();
}

// beginMove(1) followed by select(3) carries slot 1's player, channel, unmuted state and runtime
// over to slot 3. Slot 1 is left idle with no player.
TEST_F(MultiScreenControllerTest, SelectWithPendingMoveSwapsPlayersRuntimesAndSlots) {
  run(controller().initialize());
  controller().setLayout(4);
  fill(2);
  controller().setMuted(1, false);
  auto* moving = controller().playerAt(1);
  controller().beginMove(1);
  controller().select(3);
  EXPECT_EQ(controller().playerAt(3), moving);
  EXPECT_EQ(controller().playerAt(1), nullptr);
  EXPECT_EQ(state().session.slot(3).channelId, "b");
  EXPECT_FALSE(state().session.slot(3).muted);
  EXPECT_EQ(state().session.selectedIndex(), 3);
  EXPECT_FALSE(state().moveSource);
  EXPECT_EQ(state().runtimeAt(3).status, PlaybackStatus::playing);
  EXPECT_EQ(state().runtimeAt(1).status, PlaybackStatus::idle);

  // The moved engine now reports under its new slot, whose retry opens it
  // again on that slot's channel (at once here: tests shorten the wait, so
  // the error may already have given way to the retry's playing).
  auto* fake = static_cast<test::FakeMediaPlayer*>(moving);
  const QString slot3Error = QStringLiteral("tile 3 stream error (others keep playing)");
  const int before = warnings(slot3Error);
  // The error comes from the moved engine but is logged and counted under tile 3; slot 1's retry
  // count stays 0.
  fake->report({.status = PlaybackStatus::error, .errorMessage = QString("boom")});
  ASSERT_TRUE(test::waitFor([&] { return fake->opened.size() == 2; }));
  EXPECT_EQ(fake->opened.back().url, fake->opened.front().url);
  EXPECT_EQ(warnings(slot3Error), before + 1);
  EXPECT_EQ(state().runtimeAt(3).retryAttempt, 1);
  EXPECT_EQ(state().runtimeAt(1).status, PlaybackStatus::idle);
  EXPECT_EQ(state().runtimeAt(1).retryAttempt, 0);
  EXPECT_EQ(engines_.size(), 2u) << "no other engine made";
}

// In single mode, unmuting slot 2 mutes slot 0. A muted slot keeps a new volume in the session but
// its engine stays at 0. A volume of 7.0 is stored as 1.0, and a master of 0.5 over that gives the
// engine 0.5.
TEST_F(MultiScreenControllerTest, SingleModeUnmuteSilencesOthersAndVolumeKeepsMutedSilent) {
  run(controller().initialize());
  fill(3);
  controller().setMuted(0, false);
  controller().setMuted(2, false);
  EXPECT_EQ(engineAt(2).volumes.back(), 1.0);
  EXPECT_EQ(engineAt(0).volumes.back(), 0.0);
  EXPECT_TRUE(state().session.slot(0).muted);
  controller().setVolume(1, 0.3);
  EXPECT_DOUBLE_EQ(state().session.slot(1).volume, 0.3);
  EXPECT_EQ(engineAt(1).volumes.back(), 0.0);
  controller().setVolume(2, 7.0);
  EXPECT_EQ(state().session.slot(2).volume, 1.0);
  controller().setMasterVolume(0.5);
  EXPECT_EQ(engineAt(2).volumes.back(), 0.5);
  controller().toggleMute(2);
  EXPECT_EQ(engineAt(2).volumes.back(), 0.0);
}

TEST_F(MultiScreenControllerTest, AudioModeIsStoredInTheSettings) {
  run(controller().initialize());
  controller().setAudioMode(MultiScreenAudioMode::multiple);
  EXPECT_EQ(container_->read(settingsProvider).multiScreenAudioMode, "multiple");
  EXPECT_EQ(state().session.audioMode(), MultiScreenAudioMode::multiple);
}

// Slot 1 is the audible one. After resumeAll it plays at master 0.6 times its volume 1.0, while
// muted slot 0 stays at 0. Slot 2 was assigned during the pause, so resumeAll does not call play
// on it.
TEST_F(MultiScreenControllerTest, PauseAllSilencesAndResumeAllRestoresOnlyPausedPlayers) {
  run(controller().initialize());
  fill(2);
  controller().setMuted(1, false);
  run(controller().pauseAll());
  for (int i : {0, 1}) {
    EXPECT_EQ(engineAt(i).pauses, 1);
    EXPECT_EQ(engineAt(i).volumes.back(), 0.0);
  }
  controller().setMasterVolume(0.6);
  EXPECT_EQ(engineAt(1).volumes.back(), 0.0) << "a paused player stays silent";
  run(controller().assignChannel(2, channel("c")));
  run(controller().resumeAll());
  EXPECT_EQ(engineAt(1).plays, 1);
  EXPECT_DOUBLE_EQ(engineAt(1).volumes.back(), 0.6);
  EXPECT_EQ(engineAt(0).volumes.back(), 0.0);
  EXPECT_EQ(engineAt(2).plays, 0) << "assigned while in the background, never paused";
}

TEST_F(MultiScreenControllerTest, StreamErrorStaysInItsSlotAndWarnsOncePerTransition) {
  run(controller().initialize());
  fill(2);
  // Every state the slot shows, the failure's before its reopen (at once in
  // tests) plays again.
  std::vector<SlotRuntime> shown;
  // Records every state slot 0 shows. The first is the failure, since the reopen that follows
  // comes at once in tests.
  const state::Subscription watching =
      container_->listen(multiScreenControllerProvider, [&] { shown.push_back(state().runtimeAt(0)); });
  // Twice before the reopen can come: the second is no new failure.
  engineAt(0).report({.status = PlaybackStatus::error, .errorMessage = std::nullopt});
  // The second error arrives before any reopen, so it logs no second warning.
  engineAt(0).report({.status = PlaybackStatus::error, .errorMessage = std::nullopt});
  test::drainEvents();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().status, PlaybackStatus::error);
  // With no message given, the slot shows "error".
  EXPECT_EQ(shown.front().error, QStringLiteral("error"));
  EXPECT_EQ(state().runtimeAt(1).status, PlaybackStatus::playing);
  EXPECT_EQ(warnings(QStringLiteral("tile 0 stream error (others keep playing)")), 1);

  auto* broken = &engineAt(0);
  // A manual retry disposes the failed engine and opens a new one on the slot's channel;
  // engineAt(0) then returns that new engine.
  test::runTask(controller().retry(0));
  EXPECT_TRUE(broken->disposed);
  test::drainEvents();
  EXPECT_EQ(engineAt(0).opened.at(0).url, QStringLiteral("http://127.0.0.1/live/a.ts"));
  EXPECT_EQ(state().runtimeAt(0).status, PlaybackStatus::playing);
  EXPECT_TRUE(engineAt(0).bitrateCaps.empty()) << "a retried player starts without a cap";
}

// Each error within kMaxRetries raises the attempt count and keeps the tile loading while it
// reopens. After the loop the engine has kMaxRetries + 1 opens, and the later check for five ties
// kMaxRetries to four. One more error marks the tile failed.
TEST_F(MultiScreenControllerTest, FailedTileReopensOnItsOwnUntilItsAttemptsRunOut) {
  run(controller().initialize());
  fill(2);
  test::FakeMediaPlayer& failing = engineAt(0);
  const auto fail = [&failing] {
    failing.report({.status = PlaybackStatus::error, .errorMessage = QStringLiteral("gone")});
    test::drainEvents();
  };
  for (int attempt = 1; attempt <= MultiScreenController::kMaxRetries; ++attempt) {
    fail();
    EXPECT_EQ(state().runtimeAt(0).retryAttempt, attempt);
    EXPECT_TRUE(state().runtimeAt(0).isLoading()) << "a reopen is waited for, not shown as failed";
    EXPECT_FALSE(state().runtimeAt(0).failed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.opened.size() == std::size_t(attempt) + 1; }, 5000));
  }
  fail();
  EXPECT_TRUE(state().runtimeAt(0).failed());
  test::drainEvents();
  EXPECT_EQ(failing.opened.size(), 5u) << "the first open and four reopens";
  EXPECT_EQ(engineAt(1).opened.size(), 1u) << "the other tile was left alone";
  EXPECT_EQ(state().runtimeAt(1).status, PlaybackStatus::playing);

  // A reopen that plays on resets the count; one that only reports playing does not.
  run(controller().retry(0));
  test::FakeMediaPlayer& again = engineAt(0);
  again.report({.status = PlaybackStatus::error});
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.opened.size() == 2; }, 5000));
  // The first playing report after the reopen leaves the attempt at 1. Only the later report, with
  // the position moved from 500 to 900 ms, resets it to 0.
  again.report({.status = PlaybackStatus::playing, .position = std::chrono::milliseconds(500)});
  test::drainEvents();
  EXPECT_EQ(state().runtimeAt(0).retryAttempt, 1);
  again.report({.status = PlaybackStatus::playing, .position = std::chrono::milliseconds(900)});
  test::drainEvents();
  EXPECT_EQ(state().runtimeAt(0).retryAttempt, 0);
  EXPECT_FALSE(state().runtimeAt(0).isLoading());
}

// Clearing a slot mutes it, drops its player and channel, and ends the maximize on it. The channel
// stays in state().channels, and the session is written.
TEST_F(MultiScreenControllerTest, ClearSlotDropsPlayerAndChannelButKeepsTheRecord) {
  run(controller().initialize());
  fill(2);
  controller().setMuted(1, false);
  controller().toggleMaximize(1);
  controller().clearSlot(1);
  EXPECT_EQ(controller().playerAt(1), nullptr);
  EXPECT_FALSE(state().session.slot(1).channelId);
  EXPECT_TRUE(state().session.slot(1).muted);
  EXPECT_FALSE(state().maximizedIndex);
  EXPECT_TRUE(state().channels.contains("b"));
  EXPECT_EQ(stored(), state().session.toJson().dump());
}

// With remembering off, layout, quality and mute changes all leave the stored "{}" alone.
// forgetSession still clears the key, which then reads back empty.
TEST_F(MultiScreenControllerTest, RememberOffWritesNothingButForgetStillClears) {
  run(controller().initialize());
  setRemember(false);
  store_->writeRaw("multi_screen_session.p1", "{}");
  fill(2);
  controller().setLayout(3);
  controller().setQuality(StreamQuality::low);
  controller().muteAll();
  EXPECT_EQ(stored(), "{}");
  run(controller().forgetSession());
  EXPECT_EQ(stored(), "");
}

// Resetting the last subscription releases the provider. Its three engines are destroyed once the
// deferred deletions drain.
TEST_F(MultiScreenControllerTest, ReleasingTheProviderDisposesEveryPlayer) {
  run(controller().initialize());
  fill(3);
  int released = 0;
  for (auto* engine : engines_) {
    QObject::connect(engine, &QObject::destroyed, [&released] { ++released; });
  }
  keepAlive_.reset();
  test::drainEvents();
  EXPECT_EQ(released, 3);
}

}  // namespace
}  // namespace kelv
