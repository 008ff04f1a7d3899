// The playback session against a scripted engine and an in-memory library.
#include "app/providers_stores.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/application/video_display_controller.h"
#include "features/profiles/application/active_profile.h"
#include "support/coro_test.h"
#include "support/fake_library_repository.h"
#include "support/fake_media_player.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;

// Builds a live channel whose name and local stream URL come from the id, so channel("1") is named
// "Channel 1" and streams from .../live/1.ts. It sets no user agent or referrer, so a request for
// it carries no headers unless a test adds them.
Channel channel(std::string id) {
  Channel c;
  c.id = id;
  c.name = "Channel " + id;
  c.streamUrl = "http://127.0.0.1/live/" + id + ".ts";
  return c;
}

// Movie fixture built the same way from the id. It has no headers of its own, so a request for it
// carries none.
VodItem movie(std::string id) {
  VodItem m;
  m.id = id;
  m.title = "Movie " + id;
  m.streamUrl = "http://127.0.0.1/movie/" + id + ".mkv";
  return m;
}

// The single episode is season 2, episode 5, titled "The Lock". This gives the title check its
// numbers: with the series name "Harbour" the title becomes "Harbour — S2 · E5", and without one
// it is just "The Lock".
Episode episode() {
  Episode e;
  e.id = "e1";
  e.title = "The Lock";
  e.seasonNumber = 2;
  e.episodeNumber = 5;
  e.streamUrl = "http://127.0.0.1/series/e1.mkv";
  return e;
}

// Each test gets a fresh container. Settings live in memory, the library is the shared fake, the
// engine factory hands out FakeMediaPlayers, and the session runs on short timing. Profile "p1" is
// active, so reads and writes go through the library.
class PlayerSessionTest : public ::testing::Test {
 protected:
  PlayerSessionTest() {
    // The logger is a process-wide instance, so it is cleared here; otherwise the log checks would
    // see lines left by earlier tests.
    AppLogger::instance().clear();
    container_ = std::make_unique<state::Container>(std::vector<state::Override>{
        settingsStoreProvider.overrideWithValue(SettingsStore::inMemory()),
        libraryRepositoryProvider.overrideWithValue(library_),
        mediaPlayerFactoryProvider.overrideWithValue([this](const AppSettings&) {
          auto made = std::make_unique<test::FakeMediaPlayer>();
          // The factory keeps a raw pointer to the engine it just built so tests can script it. It
          // overwrites the pointer on every call, and enginesMade_ counts the calls, which lets a
          // test prove one engine is reused.
          engine_ = made.get();
          ++enginesMade_;
          return std::unique_ptr<MediaPlayerService>(std::move(made));
        }),
        playerSessionProvider.overrideWith([](state::Ref& ref) {
          // With this timing the first automatic retry is logged as 7 ms and doubles on each
          // attempt, which keeps the whole backoff well inside the tests' waits.
          return std::make_unique<PlayerSessionController>(ref, PlayerSessionTiming{60ms, 7ms});
        }),
    });
    Profile profile;
    profile.id = "p1";
    profile.name = "Ann";
    // The profile id "p1" matches the key that store() and the fake library use, so stored entries
    // are found while this profile is active.
    container_->set(activeProfileProvider, std::optional<Profile>(profile));
  }

  PlayerSessionController& session() { return container_->notifier(playerSessionProvider); }
  const PlayerSessionState& state() { return container_->read(playerSessionProvider); }
  // Runs the task to completion, then drains queued events so that every listener the task
  // triggered has run before the test asserts.
  void run(QCoro::Task<void> task) {
    test::runTask(std::move(task));
    test::drainEvents();
  }
  void store(ContentRef ref, std::int64_t position, bool finished = false) {
    // The entry is keyed by profile "p1" and content ref, and its duration is always 7200 s.
    // Storing the same ref again replaces the earlier entry, which is why each table case sees
    // only its own entry.
    library_->entries[{"p1", ref}] = PlaybackEntry{"p1", ref, {}, position, 7200, finished};
  }
  // The engine reports the content at this position of this length.
  void at(Duration position, Duration duration) {
    // The engine's report is followed by a drain so the session has handled it before the next
    // assertion.
    engine_->report({.status = PlaybackStatus::playing, .position = position, .duration = duration});
    test::drainEvents();
  }
  std::vector<PlaybackEntry> savesOf(const std::string& id) {
    // Matches on content id only, across every content type, in the order the saves were written.
    std::vector<PlaybackEntry> found;
    for (const auto& save : library_->saves) {
      if (save.ref.contentId == id) found.push_back(save);
    }
    return found;
  }
  QStringList infoLog() {
    // Collects only info lines tagged "player", which are the retry announcements checked word for
    // word.
    QStringList lines;
    for (const LogEntry& e : AppLogger::instance().entries()) {
      if (e.level == LogLevel::info && e.tag == QStringLiteral("player")) lines << e.message;
    }
    return lines;
  }

  // Shared with the container's override, so tests can read saves and entries and can set
  // lookupDelay on the same object the session uses.
  std::shared_ptr<test::FakeLibraryRepository> library_ = std::make_shared<test::FakeLibraryRepository>();
  // Stays null until the session first asks the factory for an engine.
  test::FakeMediaPlayer* engine_ = nullptr;
  int enginesMade_ = 0;
  // Declared last, so it is destroyed before library_, which it also holds.
  std::unique_ptr<state::Container> container_;
};

// The start hook runs only while the player is not on screen. The first channel runs it once;
// after the player is marked on screen, zapping to the second channel leaves the count at one.
TEST_F(PlayerSessionTest, HookRunsForContentStartedOutsideThePlayerOnly) {
  int hookRuns = 0;
  container_->set(contentStartHookProvider, std::optional<ContentStartHook>([&]() -> QCoro::Task<void> {
                    ++hookRuns;
                    co_return;
                  }));
  run(session().playChannel(channel("1")));
  EXPECT_EQ(hookRuns, 1);
  container_->set(playerOnScreenProvider, true);
  run(session().playChannel(channel("2")));
  EXPECT_EQ(hookRuns, 1) << "zapping inside the player runs no hook";
}

// The hook suspends for 1 ms and then throws. The channel must still open, and the failure must
// show up as a warning naming the exception.
TEST_F(PlayerSessionTest, FailingHookIsLoggedAndTheChannelStillOpens) {
  container_->set(contentStartHookProvider, std::optional<ContentStartHook>([]() -> QCoro::Task<void> {
                    co_await QCoro::sleepFor(1ms);
                    throw NetworkFailure();
                  }));
  run(session().playChannel(channel("1")));
  ASSERT_EQ(engine_->opened.size(), 1u);
  bool warned = false;
  for (const LogEntry& e : AppLogger::instance().entries()) {
    warned |=
        e.level == LogLevel::warning && e.message == QStringLiteral("content start hook NetworkFailure");
  }
  EXPECT_TRUE(warned);
}

// Resume starts only when the stored position is above 30 s, the entry is unfinished, and resume
// is requested. So 31 s resumes and exactly 30 s does not. Episodes follow the same rule, while
// channels and sessions with no profile never resume.
TEST_F(PlayerSessionTest, ResumeStartsOnlyPastThirtySecondsOfUnfinishedMoviesAndEpisodes) {
  struct Case {
    const char* name;
    std::int64_t stored;
    bool finished;
    bool resume;
    std::optional<Duration> expected;
  };
  const Case cases[] = {
      {"31 s", 31, false, true, 31s},
      {"exactly 30 s", 30, false, true, std::nullopt},
      {"finished", 3000, true, true, std::nullopt},
      {"resume off", 600, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    store({ContentType::movie, "m1"}, c.stored, c.finished);
    run(session().playMovie(movie("m1"), c.resume));
    // opened.back() is the request made in this iteration, because each play call opens once.
    EXPECT_EQ(engine_->opened.back().start, c.expected) << c.name;
  }
  store({ContentType::episode, "e1"}, 95);
  run(session().playEpisode(episode(), "Harbour"));
  EXPECT_EQ(engine_->opened.back().start, std::optional<Duration>(95s));

  store({ContentType::channel, "c1"}, 500);
  run(session().playChannel(channel("c1")));
  EXPECT_EQ(engine_->opened.back().start, std::nullopt) << "a channel is never resumed";

  // Clearing the profile leaves nothing to read the stored 600 s from, so the movie starts from
  // the beginning.
  container_->set(activeProfileProvider, std::optional<Profile>());
  store({ContentType::movie, "m1"}, 600);
  run(session().playMovie(movie("m1")));
  EXPECT_EQ(engine_->opened.back().start, std::nullopt) << "nothing is read without a profile";
}

// Only the headers a channel actually sets are sent. The user agent goes as "user-agent". A
// referrer set to the empty string still goes as "referer" with an empty value, so being set
// matters, not having text.
TEST_F(PlayerSessionTest, RequestsCarryTitleAndOnlyTheChannelHeadersItHas) {
  Channel withAgent = channel("1");
  withAgent.userAgent = "Agent/1";
  run(session().playChannel(withAgent));
  EXPECT_EQ(engine_->opened.back().headers, (std::map<QString, QString>{{"user-agent", "Agent/1"}}));
  EXPECT_EQ(engine_->opened.back().title, QStringLiteral("Channel 1"));
  EXPECT_EQ(engine_->opened.back().url, QStringLiteral("http://127.0.0.1/live/1.ts"));

  Channel emptyReferrer = channel("2");
  emptyReferrer.referrer = "";
  run(session().playChannel(emptyReferrer));
  EXPECT_EQ(engine_->opened.back().headers, (std::map<QString, QString>{{"referer", ""}}));

  run(session().playMovie(movie("m1")));
  EXPECT_TRUE(engine_->opened.back().headers.empty());
  run(session().playEpisode(episode(), "Harbour"));
  EXPECT_EQ(engine_->opened.back().title, QString::fromUtf8("Harbour \u2014 S2 \u00B7 E5"));
  run(session().playEpisode(episode()));
  EXPECT_EQ(engine_->opened.back().title, QStringLiteral("The Lock"));
  // Five opens across channels, a movie and episodes went through the one engine the factory made.
  EXPECT_EQ(enginesMade_, 1) << "one engine serves every content";
}

// On stop, a position below 30 s is not saved and 30 s is saved as unfinished. At 97 of 100 s the
// content counts as finished and is saved at position 0. A zero duration is unknown, so 5000 s is
// kept as unfinished.
TEST_F(PlayerSessionTest, StopSavesFromThirtySecondsAndFinishesFromNinetySevenPercent) {
  struct Case {
    const char* name;
    Duration position;
    Duration duration;
    std::optional<std::pair<std::int64_t, bool>> saved;  // position, finished
  };
  const Case cases[] = {
      {"29 s", 29s, 100min, std::nullopt},
      {"30 s", 30s, 100min, std::pair<std::int64_t, bool>{30, false}},
      {"97 %", 97s, 100s, std::pair<std::int64_t, bool>{0, true}},
      {"unknown duration", 5000s, 0s, std::pair<std::int64_t, bool>{5000, false}},
  };
  for (const Case& c : cases) {
    // Both lists are cleared so no stored entry from an earlier case can change this case's resume
    // or its saves.
    library_->saves.clear();
    library_->entries.clear();
    run(session().playMovie(movie("m1")));
    at(c.position, c.duration);
    // Opening a movie already writes a history save, so saves are cleared again to count only what
    // stop writes.
    library_->saves.clear();
    run(session().stop());
    const auto saves = savesOf("m1");
    if (!c.saved) {
      EXPECT_TRUE(saves.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(saves.size(), 1u) << c.name;
    EXPECT_EQ(saves[0].positionSeconds, c.saved->first) << c.name;
    EXPECT_EQ(saves[0].finished, c.saved->second) << c.name;
  }
  // The last stop clears nowPlaying and leaves the engine idle.
  EXPECT_EQ(state().nowPlaying, std::nullopt);
  EXPECT_EQ(engine_->currentState().status, PlaybackStatus::idle);
}

TEST_F(PlayerSessionTest, ChannelsAreStoredAsWatchedWithZeros) {
  run(session().playChannel(channel("c1")));
  // The engine reports 300 s, yet the channel must still be saved with zero position and zero
  // duration.
  at(300s, 0s);
  run(session().flushPosition());
  const auto saves = savesOf("c1");
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.back().positionSeconds, 0);
  EXPECT_EQ(saves.back().durationSeconds, 0);
  EXPECT_FALSE(saves.back().finished);
}

TEST_F(PlayerSessionTest, EndOfStreamIsSavedAsFinished) {
  run(session().playMovie(movie("m1")));
  at(10s, 100s);
  // Reaching the end of the stream alone must store the movie as finished at position 0, with no
  // stop call.
  engine_->report({.status = PlaybackStatus::ended});
  test::drainEvents();
  const auto saves = savesOf("m1");
  ASSERT_FALSE(saves.empty());
  EXPECT_TRUE(saves.back().finished);
  EXPECT_EQ(saves.back().positionSeconds, 0);
}

// Opening writes a history save that keeps the stored resume point: 120 s of 7200 s, stamped with
// a non-zero watchedAt. A movie with nothing stored is saved at 0.
TEST_F(PlayerSessionTest, HistoryKeepsTheStoredResumePosition) {
  store({ContentType::movie, "m1"}, 120);
  run(session().playMovie(movie("m1")));
  auto saves = savesOf("m1");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].positionSeconds, 120);
  EXPECT_EQ(saves[0].durationSeconds, 7200);
  EXPECT_GT(saves[0].watchedAt.time_since_epoch().count(), 0);

  run(session().playMovie(movie("m2")));
  saves = savesOf("m2");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].positionSeconds, 0);
}

TEST_F(PlayerSessionTest, AutosaveRunsWhilePlaying) {
  run(session().playMovie(movie("m1")));
  at(45s, 100min);
  // The saves are cleared after the position is reported, so only autosave ticks are counted. Two
  // of them must come within 2 s and carry the 45 s position.
  library_->saves.clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return savesOf("m1").size() >= 2; }, 2000));
  EXPECT_EQ(savesOf("m1").back().positionSeconds, 45);
}

TEST_F(PlayerSessionTest, SwitchingContentNeverSavesTheOldPositionUnderTheNewId) {
  run(session().playMovie(movie("a")));
  at(100s, 100min);
  // The slow lookup keeps the open of "b" in progress while autosave ticks fire. A tick must not
  // write the 100 s of "a" under the id "b", and "a" must still end up saved at 100 s.
  library_->lookupDelay = 300ms;  // autosave ticks would fall inside the new open
  run(session().playMovie(movie("b")));
  // What every autosave tick of "b" stores from now on, stored at once.
  run(session().flushPosition());
  // Every save of "b" is checked, including any written during the slow open.
  for (const auto& save : savesOf("b")) EXPECT_NE(save.positionSeconds, 100);
  const auto oldSaves = savesOf("a");
  ASSERT_FALSE(oldSaves.empty());
  EXPECT_EQ(oldSaves.back().positionSeconds, 100);
}

// Each failed reopen doubles the delay: 7, 14, 28, then 56 ms. After the fourth attempt the
// session gives up, so there are five opens in all. A manual retry resets the phase and the count,
// and the next error starts again at attempt 1.
TEST_F(PlayerSessionTest, FailingReopensBackOffThenGiveUpAndManualRetryStartsOver) {
  run(session().playMovie(movie("m1")));
  // The next reopen no longer reports playing by itself, so the session stays in recovery.
  engine_->playOnOpen = false;
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "gone"});
  test::drainEvents();
  EXPECT_EQ(state().recoveryPhase, RecoveryPhase::retrying);
  EXPECT_EQ(state().retryAttempt, 1);

  // Each reopen fails again as soon as it loads.
  auto failing = engine_->states().listen([this](const PlayerState& s) {
    if (s.status == PlaybackStatus::loading)
      engine_->report({.status = PlaybackStatus::error, .errorMessage = "gone"});
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().recoveryPhase == RecoveryPhase::gaveUp; }, 3000));
  EXPECT_EQ(state().retryAttempt, 4);
  EXPECT_EQ(engine_->opened.size(), 5u) << "four automatic reopens";
  EXPECT_EQ(infoLog(), (QStringList{QString::fromUtf8("stream error \u2014 retrying in 7ms (attempt 1)"),
                                    QString::fromUtf8("stream error \u2014 retrying in 14ms (attempt 2)"),
                                    QString::fromUtf8("stream error \u2014 retrying in 28ms (attempt 3)"),
                                    QString::fromUtf8("stream error \u2014 retrying in 56ms (attempt 4)")}));

  failing.reset();
  // This time the manual reopen reports playing, so no error follows it.
  engine_->playOnOpen = true;
  run(session().retryNow());
  EXPECT_EQ(state().recoveryPhase, RecoveryPhase::none);
  EXPECT_EQ(state().retryAttempt, 0);
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "gone"});
  test::drainEvents();
  EXPECT_EQ(state().retryAttempt, 1) << "retries are available again";
}

// Every reopen reaches playing and then fails at once without moving on. This must still end in
// gaveUp, so reaching playing alone does not reset the retry count.
TEST_F(PlayerSessionTest, StreamThatFailsRightAfterPlayingStillGivesUp) {
  run(session().playChannel(channel("c1")));
  // Every reopen reports playing at once, then fails without moving on.
  auto failing = engine_->states().listen([this](const PlayerState& s) {
    if (s.status == PlaybackStatus::playing)
      engine_->report({.status = PlaybackStatus::error, .errorMessage = "eof"});
  });
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "eof"});
  // If the wait times out, the message shows which attempt the session got stuck on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return state().recoveryPhase == RecoveryPhase::gaveUp; }, 3000))
      << "attempt " << state().retryAttempt;
}

TEST_F(PlayerSessionTest, PlaybackThatMovesOnEndsTheRecovery) {
  run(session().playChannel(channel("c1")));
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "blip"});
  test::drainEvents();
  // Waits for the first automatic reopen, which is the second open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->opened.size() == 2; }, 2000));
  at(1s, 0s);
  // Recovery ends only once the position advances. The first reported position, 1 s, is only a
  // starting point; moving on to 2 s ends it and resets the attempt count.
  EXPECT_EQ(state().recoveryPhase, RecoveryPhase::retrying) << "a first position is no progress yet";
  at(2s, 0s);
  EXPECT_EQ(state().recoveryPhase, RecoveryPhase::none);
  EXPECT_EQ(state().retryAttempt, 0);
}

// Two errors arrive back to back before any reopen. The second must not schedule another retry, so
// there is one attempt and one log line.
TEST_F(PlayerSessionTest, ErrorWhileAlreadyInErrorSchedulesNoFurtherRetry) {
  run(session().playChannel(channel("c1")));
  engine_->playOnOpen = false;
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "one"});
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "two"});
  test::drainEvents();
  EXPECT_EQ(state().retryAttempt, 1);
  EXPECT_EQ(infoLog().size(), 1);
}

// This container keeps the session's default timing, which logs the first retry at 700 ms. Its
// factory replaces engine_ with its own engine and writes to the same fake library.
TEST_F(PlayerSessionTest, RealDelayOfTheFirstRetryIs700Milliseconds) {
  auto real = std::make_unique<state::Container>(
      std::vector<state::Override>{settingsStoreProvider.overrideWithValue(SettingsStore::inMemory()),
                                   libraryRepositoryProvider.overrideWithValue(library_),
                                   mediaPlayerFactoryProvider.overrideWithValue([this](const AppSettings&) {
                                     auto made = std::make_unique<test::FakeMediaPlayer>();
                                     engine_ = made.get();
                                     return std::unique_ptr<MediaPlayerService>(std::move(made));
                                   })});
  // The test only checks the log line, so it never waits for the 700 ms retry itself.
  test::runTask(real->notifier(playerSessionProvider).playChannel(channel("c1")));
  engine_->report({.status = PlaybackStatus::error, .errorMessage = "x"});
  test::drainEvents();
  EXPECT_EQ(infoLog(), QStringList{QString::fromUtf8("stream error \u2014 retrying in 700ms (attempt 1)")});
}

TEST_F(PlayerSessionTest, StopWithNothingPlayingStillStopsTheEngine) {
  // Asking for the service first creates the engine and keeps a reference, so its state can be
  // checked after stop.
  MediaPlayerService& service = session().service();
  run(session().stop());
  EXPECT_TRUE(library_->saves.empty());
  EXPECT_EQ(engine_->stops, 1);
  EXPECT_EQ(service.currentState().status, PlaybackStatus::idle);
}

// The zoom set before the first channel survives that open, because nothing had played yet.
// Opening the second channel after something played resets the display to fit.
TEST_F(PlayerSessionTest, NewContentResetsTheDisplayOnlyWhenSomethingPlayed) {
  auto& display = container_->notifier(videoDisplayProvider);
  display.setZoom(2.0);
  run(session().playChannel(channel("1")));
  EXPECT_EQ(container_->read(videoDisplayProvider).mode, VideoDisplayMode::zoom);
  run(session().playChannel(channel("2")));
  EXPECT_EQ(container_->read(videoDisplayProvider).mode, VideoDisplayMode::fit);
}

// With no active profile, nothing is saved while playing, after progress or on stop, but the
// engine still opens the movie once.
TEST_F(PlayerSessionTest, NoProfileMeansNothingIsWritten) {
  container_->set(activeProfileProvider, std::optional<Profile>());
  run(session().playMovie(movie("m1")));
  at(60s, 100min);
  run(session().stop());
  EXPECT_TRUE(library_->saves.empty());
  EXPECT_EQ(engine_->opened.size(), 1u);
}

}  // namespace
}  // namespace kelv
