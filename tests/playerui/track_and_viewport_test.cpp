// The track sheet's lists and choices, and the viewport's gesture map.
#include "features/player/presentation/widgets/track_selector_model.h"
#include "features/player/presentation/widgets/video_viewport_model.h"
#include "support/player_page_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::drainEvents;

// The track's id comes first; title and language are optional, and they drive the labels the sheet
// shows.
MediaTrack track(QString id, std::optional<QString> title = {}, std::optional<QString> language = {}) {
  return MediaTrack{std::move(id), std::move(title), std::move(language)};
}

std::vector<QString> labels(const OptionListModel& model) {
  std::vector<QString> out;
  for (const auto& e : model.entries()) out.push_back(e.label);
  return out;
}

// Returns the value of the first checked entry, or an empty string when no row is checked.
QString checkedValue(const OptionListModel& model) {
  for (const auto& e : model.entries()) {
    if (e.checked) return e.value.toString();
  }
  return {};
}

// The model sends choices to the fake player, which records them. Fatal testers on both list
// models abort on any row or signal inconsistency during refresh.
class TrackSelectorTest : public ::testing::Test {
 protected:
  TrackSelectorTest() { model_.setPlayer(&engine_); }
  test::FakeMediaPlayer engine_;
  TrackSelectorModel model_;
  QAbstractItemModelTester audioTester_{model_.audio(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal};
  QAbstractItemModelTester subtitleTester_{model_.subtitles(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// An empty state still yields a subtitle list that holds only a checked Off row.
TEST_F(TrackSelectorTest, WithoutAudioTracksOnlySubtitlesOfferOff) {
  model_.refresh(PlayerState{});
  EXPECT_FALSE(model_.hasAudio());
  EXPECT_EQ(labels(*model_.subtitles()), std::vector<QString>{QStringLiteral("Off")});
  EXPECT_EQ(checkedValue(*model_.subtitles()), MediaTrack::kOffId);
}

// Labels prefer the title, then the language, then "Track <id>". Subtitles show Off as checked
// both when no track is active and when the engine's own off entry is active.
TEST_F(TrackSelectorTest, ListsAndLabelsTracksWithOffSelectedEitherWay) {
  PlayerState state;
  state.audioTracks = {track("1", QStringLiteral("Main"), QStringLiteral("eng")),
                       track("2", {}, QStringLiteral("ger")), track("3")};
  state.activeAudioTrack = track("2");
  state.subtitleTracks = {MediaTrack::off(), track("1", {}, QStringLiteral("eng")), track("3")};
  model_.refresh(state);
  EXPECT_EQ(labels(*model_.audio()),
            (std::vector<QString>{QStringLiteral("Main"), QStringLiteral("ger"), QStringLiteral("Track 3")}));
  EXPECT_EQ(checkedValue(*model_.audio()), QStringLiteral("2"));
  EXPECT_EQ(labels(*model_.subtitles()),
            (std::vector<QString>{QStringLiteral("Off"), QStringLiteral("eng"), QStringLiteral("Track 3")}))
      << "the engine's own off entry is not listed as a track";
  EXPECT_EQ(checkedValue(*model_.subtitles()), MediaTrack::kOffId);

  state.activeSubtitleTrack = MediaTrack::off();
  model_.refresh(state);
  EXPECT_EQ(checkedValue(*model_.subtitles()), MediaTrack::kOffId);
  state.activeSubtitleTrack = track("3");
  model_.refresh(state);
  EXPECT_EQ(checkedValue(*model_.subtitles()), QStringLiteral("3"));
}

// Off is sent to the engine as an empty optional. Five choices are made here: three first, then a
// vanished subtitle and an unknown audio id. All five close the sheet, although the unknown audio
// id sends nothing to the engine.
TEST_F(TrackSelectorTest, ChoicesApplyAndClose) {
  PlayerState state;
  state.audioTracks = {track("1"), track("2")};
  state.subtitleTracks = {MediaTrack::off(), track("5")};
  model_.refresh(state);
  QSignalSpy closed(&model_, &TrackSelectorModel::closeRequested);

  model_.chooseAudio(QStringLiteral("2"));
  model_.chooseSubtitle(QStringLiteral("5"));
  model_.chooseSubtitle(MediaTrack::kOffId);
  ASSERT_EQ(engine_.audioChoices.size(), 1u);
  EXPECT_EQ(engine_.audioChoices[0].id, QStringLiteral("2"));
  ASSERT_EQ(engine_.subtitleChoices.size(), 2u);
  EXPECT_EQ(engine_.subtitleChoices[0]->id, QStringLiteral("5"));
  EXPECT_FALSE(engine_.subtitleChoices[1].has_value());

  // A subtitle track that vanished meanwhile turns subtitles off.
  state.subtitleTracks = {MediaTrack::off()};
  model_.refresh(state);
  model_.chooseSubtitle(QStringLiteral("5"));
  EXPECT_FALSE(engine_.subtitleChoices.back().has_value());
  model_.chooseAudio(QStringLiteral("9"));
  EXPECT_EQ(engine_.audioChoices.size(), 1u) << "an unknown audio track changes nothing";
  EXPECT_EQ(closed.count(), 5) << "every choice closes the sheet";
}

class VideoViewportTest : public test::PlayerPageFixture {
 protected:
  VideoViewportModel& viewport() { return *screen_->viewport(); }
  const VideoDisplayState& displayState() { return container_->read(videoDisplayProvider); }
  // Starts the episode at 100 s of a one-hour duration, so seeks in either direction stay inside
  // the media.
  void playEpisode() {
    const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
    test::runTask(session().playEpisode(*episode));
    engine_->report({.position = 100s, .duration = 1h});
    drainEvents();
  }
};

// At width 900 the thirds split at 300 and 600. A tap at 700 in the right third seeks +30 s, from
// 100 to 130. A tap at 100 in the left third seeks -10 s, to 90. The exact boundaries count as the
// middle, where a double tap toggles zoom.
TEST_F(VideoViewportTest, DoubleTapsSeekAtTheSidesOfAMovieAndZoomElsewhere) {
  open();
  playEpisode();
  viewport().setViewportSize({900, 500});
  viewport().doubleTap(700);
  viewport().doubleTap(100);
  ASSERT_EQ(engine_->seeks.size(), 2u);
  EXPECT_EQ(engine_->seeks[0], 130s);
  EXPECT_EQ(engine_->seeks[1], 90s);

  viewport().doubleTap(300);
  EXPECT_EQ(displayState().mode, VideoDisplayMode::zoom) << "exactly one third toggles zoom";
  EXPECT_EQ(displayState().zoom, 2.0);
  viewport().doubleTap(600);
  EXPECT_EQ(displayState().mode, VideoDisplayMode::fit) << "exactly two thirds toggles zoom back";
  EXPECT_EQ(engine_->seeks.size(), 2u);
}

// At x = 850, a tap that would seek in a movie only zooms during live channels.
TEST_F(VideoViewportTest, DoubleTapDuringAChannelAlwaysZooms) {
  open();
  play(channel("c1"));
  viewport().setViewportSize({900, 500});
  viewport().doubleTap(850);
  EXPECT_EQ(displayState().zoom, 2.0);
  EXPECT_TRUE(engine_->seeks.empty());
}

// Worked clamp: the drag moves 400 across and 200 down from the start point. Across stays 400,
// within the 500 limit, while down is cut to 62.5.
TEST_F(VideoViewportTest, DragsPanOnlyAZoomedPicture) {
  open();
  playEpisode();
  viewport().setViewportSize({1000, 1000});
  viewport().gestureStarted({500, 500});
  viewport().gestureUpdated(1, 1.0, {600, 600});
  EXPECT_EQ(displayState().pan, QPointF(0, 0)) << "no pan outside zoom";

  display().setZoom(2.0);
  viewport().gestureStarted({500, 500});
  viewport().gestureUpdated(1, 1.0, {900, 700});
  // The unknown video size is taken as 16:9 across the viewport: 1000 x 562.5,
  // so at zoom 2 the pan is limited to ±500 across and ±62.5 down.
  EXPECT_EQ(displayState().pan, QPointF(400, 62.5));
  EXPECT_EQ(viewport().offset(), QPointF(400, 62.5));
  EXPECT_EQ(viewport().scale(), 2.0);
}

TEST_F(VideoViewportTest, PinchesZoomFromTheirStart) {
  auto& screen = open();
  playEpisode();
  screen.toggleOverlay();
  viewport().setViewportSize({1000, 1000});
  viewport().gestureStarted({500, 500});
  viewport().gestureUpdated(2, 1.5, {500, 500});
  EXPECT_EQ(displayState().zoom, 1.5);
  viewport().gestureUpdated(2, 3.0, {500, 500});
  EXPECT_EQ(displayState().zoom, 3.0) << "measured from the gesture's start";
  EXPECT_TRUE(screen.overlayVisible()) << "a pinch shows the overlay";
}

// The fling threshold lies between 250 and 350 px/s. A negative vertical velocity (upward) steps
// to the next channel and a positive one to the previous. Any zoom above 1 disables zapping.
TEST_F(VideoViewportTest, VerticalFlingsZapChannelsUnlessZoomed) {
  open();
  play(channel("c2"));
  viewport().setViewportSize({900, 500});
  viewport().gestureEnded(0, -250);
  drainEvents();
  EXPECT_EQ(playingId(), "c2") << "250 px/s is no fling";
  viewport().gestureEnded(0, -350);
  EXPECT_TRUE(waitForChannel("c12")) << "upwards plays the next channel";
  viewport().gestureEnded(0, 400);
  EXPECT_TRUE(waitForChannel("c2")) << "downwards plays the previous one";

  display().setZoom(1.5);
  viewport().gestureEnded(0, -900);
  drainEvents();
  EXPECT_EQ(playingId(), "c2");
}

// Fill maps to Cover and original to None, while setting a zoom of 1.25 switches the fit to
// Contain.
TEST_F(VideoViewportTest, FitFollowsTheDisplayMode) {
  open();
  display().setMode(VideoDisplayMode::fill);
  EXPECT_EQ(viewport().fit(), VideoHost::Fit::Cover);
  display().setMode(VideoDisplayMode::original);
  EXPECT_EQ(viewport().fit(), VideoHost::Fit::None);
  display().setZoom(1.25);
  EXPECT_EQ(viewport().fit(), VideoHost::Fit::Contain);
}

}  // namespace
}  // namespace kelv
