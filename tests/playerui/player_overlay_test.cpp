// The controls overlay: what it shows for each kind of content and what its
// controls and menus do.
#include "features/player/presentation/player_menus.h"
#include "support/player_page_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::drainEvents;

// This turns a time point into epoch milliseconds, the unit the programme seeds expect.
std::int64_t epochMs(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The base fixture supplies db_, engine_, screen_, container_ and the open and play helpers. This
// fixture adds a guide for c1 and a c1 that offers catch-up.
class PlayerOverlayTest : public test::PlayerPageFixture {
 protected:
  // c1's guide: a programme that began 20 minutes ago and the one after it.
  void seedGuide() {
    // Reading the clock once makes News end exactly where Weather starts, at now plus 10 minutes,
    // so there is no gap between them.
    const auto now = std::chrono::system_clock::now();
    db_.seed([now](SQLite::Database& db) {
      test::seedProgram(
          db,
          {.tvgId = "tv1", .startMs = epochMs(now - 20min), .endMs = epochMs(now + 10min), .title = "News"});
      test::seedProgram(db, {.tvgId = "tv1",
                             .startMs = epochMs(now + 10min),
                             .endMs = epochMs(now + 70min),
                             .title = "Weather"});
    });
  }
  // c1 with a catch-up template.
  Channel catchupChannel() {
    Channel c = channel("c1");
    c.catchupDays = 3;
    // The ${start} and ${end} placeholders are filled in when a replay is built, and the restart
    // test checks only the prefix before them.
    c.catchupSource = "http://127.0.0.1/replay/c1?start=${start}&end=${end}";
    return c;
  }
  // This dereferences the overlay without checking it, so it is called only after open().
  PlayerOverlayModel& overlay() { return *screen_->overlay(); }
  bool waitForNowNext() {
    // The now/next line fills in after playback starts, so callers wait up to 3 s for it.
    return QTest::qWaitFor([&] { return !overlay().nowNext().isEmpty(); }, 3000);
  }
};

TEST_F(PlayerOverlayTest, LiveChannelShowsTheLiveLayoutAndItsGuideLine) {
  seedGuide();
  open();
  play(channel("c1"));
  EXPECT_EQ(overlay().title(), QStringLiteral("One"));
  EXPECT_TRUE(overlay().live());
  EXPECT_FALSE(overlay().hasDuration());
  ASSERT_TRUE(waitForNowNext());
  // The line is the current title, two spaces, a middle dot, two spaces, then "Next:" and the
  // following title.
  EXPECT_EQ(overlay().nowNext(), QStringLiteral("News  \u00B7  Next: Weather"));
  // The live more menu has six rows, while a replay with a duration has two.
  EXPECT_EQ(overlay().moreMenu()->rowCount(), 6);
  EXPECT_FALSE(overlay().showRestart()) << "no catch-up on this channel";
}

TEST_F(PlayerOverlayTest, ReplayWithADurationIsNotLiveAndOffersRestart) {
  seedGuide();
  open();
  play(catchupChannel());
  ASSERT_TRUE(waitForNowNext());
  EXPECT_TRUE(overlay().showRestart());

  overlay().restartProgram();
  // Restarting opens the replay URL as a second open on the engine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->opened.size() == 2; }, 3000));
  EXPECT_TRUE(engine_->opened.back().url.startsWith(QStringLiteral("http://127.0.0.1/replay/c1?start=")));
  EXPECT_EQ(playingId(), "c1") << "the replay keeps the channel's id";

  // Once the engine reports a 30-minute duration, the overlay stops treating the stream as live.
  engine_->report({.duration = 30min});
  drainEvents();
  EXPECT_FALSE(overlay().live());
  EXPECT_TRUE(overlay().hasDuration());
  EXPECT_EQ(overlay().moreMenu()->rowCount(), 2);
  EXPECT_TRUE(overlay().showRestart()) << "the programme still allows catch-up";
}

TEST_F(PlayerOverlayTest, EpisodeTitlesFollowTheSeriesName) {
  open();
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e2"));
  // When a series name is passed, the title is built from it as "Harbour — S1 · E2". Without one,
  // the title falls back to "e2".
  test::runTask(session().playEpisode(*episode, std::string("Harbour")));
  drainEvents();
  EXPECT_EQ(overlay().title(), QStringLiteral("Harbour \u2014 S1 \u00B7 E2"));
  test::runTask(session().playEpisode(*episode));
  drainEvents();
  EXPECT_EQ(overlay().title(), QStringLiteral("e2"));
  EXPECT_EQ(overlay().nowNext(), QString());
}

TEST_F(PlayerOverlayTest, NothingPlayingShowsAnEmptyTitleAndIgnoresDigits) {
  auto& screen = open();
  EXPECT_EQ(overlay().title(), QString());
  // With nothing playing, the digit is not consumed (false), and zapping opens nothing.
  EXPECT_FALSE(screen.handleKey(Qt::Key_1, 0, QStringLiteral("1"), false));
  test::runTask(screen.zapChannel(+1));
  EXPECT_EQ(engine_->opened.size(), 0u);
}

TEST_F(PlayerOverlayTest, NarrowPagesDropSpeedAndVolumeSlider) {
  open();
  // 600 is the threshold: 599 is compact and 600 is not.
  overlay().setPageWidth(599);
  EXPECT_TRUE(overlay().compact());
  overlay().setPageWidth(600);
  EXPECT_FALSE(overlay().compact());
}

TEST_F(PlayerOverlayTest, DisplayMenuChoicesReachTheDisplayState) {
  open();
  play(channel("c1"));
  overlay().chooseDisplay(player_menus::kFill);
  EXPECT_EQ(container_->read(videoDisplayProvider).mode, VideoDisplayMode::fill);
  overlay().chooseDisplay(QStringLiteral("zoom:1.50"));
  EXPECT_EQ(container_->read(videoDisplayProvider).zoom, 1.5);
  EXPECT_EQ(overlay().zoomBadge(), QStringLiteral("Zoom 1.50\u00D7"));
  // Zoom in steps 1.50 to 1.75, a step of 0.25.
  overlay().chooseDisplay(player_menus::kZoomIn);
  EXPECT_EQ(container_->read(videoDisplayProvider).zoom, 1.75);
  // A factor of 1.00 switches the mode back to fit and clears the zoom badge.
  overlay().chooseDisplay(QStringLiteral("zoom:1.00"));
  EXPECT_EQ(container_->read(videoDisplayProvider).mode, VideoDisplayMode::fit)
      << "factor 1.00 returns to fit";
  EXPECT_EQ(overlay().zoomBadge(), QString());
}

TEST_F(PlayerOverlayTest, SpeedVolumeAndSeekControls) {
  open();
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*episode));
  engine_->report({.position = 5s, .duration = 2h});
  drainEvents();

  overlay().chooseSpeed(1.25);
  drainEvents();
  EXPECT_EQ(overlay().speedLabel(), QStringLiteral("1.25x"));
  // 1.25 sits at index 3 of the speed menu, and that entry is marked as checked.
  EXPECT_EQ(overlay().speedMenu()->indexOfValue(1.25), 3);
  EXPECT_TRUE(overlay().speedMenu()->entries()[3].checked);
  // 7.0 is not a menu value, so nothing reaches the engine and the speed list still holds only
  // 1.25.
  overlay().chooseSpeed(7.0);
  EXPECT_EQ(engine_->speeds, std::vector<double>{1.25}) << "only the menu's speeds";

  // A two-hour duration is formatted as 2:00:00.
  EXPECT_EQ(overlay().durationLabel(), QStringLiteral("2:00:00"));
  // The position is in milliseconds and the fraction is dropped: 754321.9 becomes 754321 ms.
  overlay().seekTo(754321.9);
  EXPECT_EQ(engine_->seeks.back(), 754321ms);

  engine_->report({.volume = 0.3});
  drainEvents();
  // A volume of 0.3 maps to the volume_down icon.
  EXPECT_EQ(overlay().volumeIcon(), QStringLiteral("volume_down"));
  overlay().toggleMute();
  drainEvents();
  EXPECT_EQ(overlay().volumeIcon(), QStringLiteral("volume_off"));
  overlay().toggleMute();
  // The second toggle unmutes and sends a volume of 1.0 to the engine.
  EXPECT_EQ(engine_->volumes.back(), 1.0);
}

TEST_F(PlayerOverlayTest, MoreMenuChoices) {
  auto& screen = open();
  play(channel("c1"));
  QSignalSpy tracks(&screen, &PlayerScreenModel::tracksRequested);
  QSignalSpy sleep(&screen, &PlayerScreenModel::sleepDialogRequested);
  QSignalSpy info(&screen, &PlayerScreenModel::diagnosticsRequested);
  // The diagnostics carry a 320 × 240 h264 stream at 25, and the first diagnostics row is built
  // from the 320 by 240 size.
  engine_->diagnosticsValue = PlaybackDiagnostics{QStringLiteral("h264"), std::nullopt, 320, 240, 25, 0, 0};

  overlay().chooseMore(player_menus::kTracks);
  overlay().chooseMore(player_menus::kSleep);
  overlay().chooseMore(player_menus::kInfo);
  EXPECT_EQ(tracks.count(), 1);
  EXPECT_EQ(sleep.count(), 1);
  ASSERT_EQ(info.count(), 1);
  // The size sits between U+2066 and U+2069 isolate marks, so "320 × 240" stays in left-to-right
  // order inside Arabic text.
  EXPECT_EQ(overlay().diagnostics()->entries()[0].value, QStringLiteral("\u2066320 \u00D7 240\u2069"));

  overlay().chooseMore(player_menus::kFullscreen);
  EXPECT_TRUE(container_->read(videoDisplayProvider).fullscreen);
  // Entry 1 is the fullscreen toggle, and its label follows the display state.
  EXPECT_EQ(overlay().moreMenu()->entries()[1].label, QStringLiteral("Exit fullscreen"));
  overlay().chooseMore(player_menus::kMute);
  drainEvents();
  // Entry 2 is the mute toggle, and it reads Unmute once the engine reports the mute.
  EXPECT_EQ(overlay().moreMenu()->entries()[2].label, QStringLiteral("Unmute"));

  screen.setSleepTimer(15);
  // Entry 4 is the sleep timer. Its icon shows the filled bedtime icon while a timer is set and
  // goes back to the outline when the timer is set to 0.
  EXPECT_EQ(overlay().moreMenu()->entries()[4].icon, QStringLiteral("bedtime"));
  screen.setSleepTimer(0);
  EXPECT_EQ(overlay().moreMenu()->entries()[4].icon, QStringLiteral("bedtime_outline"));
}

}  // namespace
}  // namespace kelv
