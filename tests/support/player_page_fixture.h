#pragma once

#include "app/providers_stores.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/application/video_display_controller.h"
#include "features/player/presentation/player_screen_model.h"
#include "features/profiles/application/active_profile.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_media_player.h"
#include "support/fake_wake_lock.h"
#include "support/fake_window_manager.h"
#include "support/manual_timer.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelv::test {

// A player page over a small real catalogue, a scripted engine, a fake
// window and a router that has just pushed "/player" over "/home".
//
// Channels, in list order: c1 (number 1, guide id "tv1"), c2 (2), c12 (12),
// c50 (50, category "adult"). Series "s1" has episodes e1 and e2 of season 1.
class PlayerPageFixture : public ::testing::Test {
 protected:
  // `realEngines` makes the session's engines instead of the scripted one.
  explicit PlayerPageFixture(MediaPlayerFactory realEngines = {}) {
    db_.seed([](SQLite::Database& db) {
      seedPlaylist(db, {.id = "p1"});
      seedProfile(db, "ann");
      seedCategory(db, {.id = "adult", .name = "Adult"});
      seedChannel(db, {.id = "c1", .name = "One", .number = 1, .tvgId = "tv1"});
      seedChannel(db, {.id = "c2", .name = "Two", .number = 2});
      seedChannel(db, {.id = "c12", .name = "Twelve", .number = 12});
      seedChannel(db, {.id = "c50", .name = "Late", .categoryId = "adult", .number = 50});
      seedSeries(db, {.id = "s1", .title = "Harbour"});
      seedEpisode(db, {.id = "e1", .seriesId = "s1", .season = 1, .episode = 1});
      seedEpisode(db, {.id = "e2", .seriesId = "s1", .season = 1, .episode = 2});
    });
    router_ = std::make_shared<AppRouter>(QStringLiteral("/home"),
                                          [](const QString&) { return std::optional<QString>(); });
    container_ = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(db_.db),
        routerProvider.overrideWithValue(router_),
        windowManagerProvider.overrideWithValue(window_),
        screensProvider.overrideWithValue(oneDisplay()),
        wakeLockProvider.overrideWithValue(wakeLock_),
        playerSessionProvider.overrideWith([](state::Ref& ref) {
          return std::make_unique<PlayerSessionController>(
              ref, PlayerSessionTiming{std::chrono::seconds(30), std::chrono::milliseconds(5)});
        }),
        mediaPlayerFactoryProvider.overrideWithValue(
            realEngines ? realEngines : MediaPlayerFactory([this](const AppSettings&) {
              auto made = std::make_unique<FakeMediaPlayer>();
              engine_ = made.get();
              return std::unique_ptr<MediaPlayerService>(std::move(made));
            })),
    });
    runTask(container_->read(desktopWindowProvider)->initialize());
    Profile ann;
    ann.id = "ann";
    ann.name = "Ann";
    container_->set(activeProfileProvider, std::optional<Profile>(ann));
    router_->push(QStringLiteral("/player"));
  }

  ~PlayerPageFixture() override {
    screen_.reset();
    // Writes started without waiting (a stop's position save) finish before
    // the session goes: the writer runs jobs in order.
    db_.seed([](SQLite::Database&) {});
    drainEvents();
  }

  PlayerScreenModel& open(PlayerScreenTiming timing = {std::chrono::seconds(30),
                                                       std::chrono::milliseconds(40),
                                                       std::chrono::milliseconds(60000)}) {
    auto numberTimer = std::make_unique<ManualTimer>();
    auto sleepTimer = std::make_unique<ManualTimer>();
    numberTimer_ = numberTimer->handle();
    sleepTimer_ = sleepTimer->handle();
    screen_ = std::make_unique<PlayerScreenModel>(
        *container_, timing, PlayerScreenTimers{std::move(numberTimer), std::move(sleepTimer)});
    return *screen_;
  }
  // The pause after typed digits runs out (the page's timers are fired by hand).
  void numberDelayPasses() {
    numberTimer_->fire();
    drainEvents();
  }

  PlayerSessionController& session() { return container_->notifier(playerSessionProvider); }
  const PlayerSessionState& sessionState() { return container_->read(playerSessionProvider); }
  VideoDisplayController& display() { return container_->notifier(videoDisplayProvider); }

  Channel channel(const std::string& id) {
    auto found = runTask(container_->read(channelRepositoryProvider)->getChannelsByIds({id}));
    EXPECT_EQ(found.size(), 1u) << id;
    return found.front();
  }
  void play(const Channel& c) {
    runTask(session().playChannel(c));
    drainEvents();
  }
  // The id of the channel the session plays now, or "" for none or other content.
  std::string playingId() {
    const auto& now = sessionState().nowPlaying;
    if (!now || !now->isChannel()) return {};
    return std::get<NowPlayingChannel>(now->kind()).channel.id;
  }
  bool press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const bool handled = screen_->handleKey(key, modifiers.toInt(), text, false);
    drainEvents();
    return handled;
  }
  // Waits until the playing channel is `id` (a long limit for busy machines).
  bool waitForChannel(const std::string& id, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
      if (playingId() == id) return true;
      drainEvents();
    }
    return playingId() == id;
  }

  TempDatabase db_;
  std::shared_ptr<FakeWindowManager> window_ = std::make_shared<FakeWindowManager>();
  std::shared_ptr<FakeWakeLock> wakeLock_ = std::make_shared<FakeWakeLock>();
  std::shared_ptr<AppRouter> router_;
  std::unique_ptr<state::Container> container_;
  FakeMediaPlayer* engine_ = nullptr;
  std::unique_ptr<PlayerScreenModel> screen_;
  std::shared_ptr<ManualTimer::State> numberTimer_;
  std::shared_ptr<ManualTimer::State> sleepTimer_;
};

}  // namespace kelv::test
