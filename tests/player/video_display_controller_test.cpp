/*
 * Tests the video display controller on a container whose in-memory settings are seeded with a
 * stored default aspect ratio. They check which stored modes the controller starts from, how zoom
 * steps and clamps, and which mode changes are written back to settings. They also check the
 * static fit and pan math, gestures measured from their start values, and that listeners hear only
 * about changes that actually alter the state.
 */
#include "features/player/application/video_display_controller.h"
#include "app/providers_stores.h"
#include "features/settings/application/settings_controller.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

class VideoDisplayControllerTest : public ::testing::Test {
 protected:
  // The stored ratio is written into settings before the display controller is first read, so the
  // controller starts from it. Each call builds a separate container.
  std::unique_ptr<state::Container> makeContainer(std::string stored) {
    auto container = std::make_unique<state::Container>(
        std::vector<state::Override>{settingsStoreProvider.overrideWithValue(SettingsStore::inMemory())});
    container->notifier(settingsProvider).update([stored](const AppSettings& s) {
      AppSettings::Changes change;
      change.defaultAspectRatio = stored;
      return s.copyWith(change);
    });
    return container;
  }
  VideoDisplayController& display() { return container_->notifier(videoDisplayProvider); }
  const VideoDisplayState& state() { return container_->read(videoDisplayProvider); }
  std::string storedMode() { return container_->read(settingsProvider).defaultAspectRatio; }

  // Every test starts from a stored "fill" unless it builds another container.
  std::unique_ptr<state::Container> container_ = makeContainer("fill");
};

const QSizeF kVideo(1920, 1080);
const QSizeF kSquare(1000, 1000);

TEST_F(VideoDisplayControllerTest, StartsFromTheStoredModeButNeverFromZoom) {
  EXPECT_EQ(state().mode, VideoDisplayMode::fill);
  // "zoom", unknown names and the empty string all fall back to fit, while "original" is honoured.
  for (const char* stored : {"zoom", "stretch", ""}) {
    container_ = makeContainer(stored);
    EXPECT_EQ(state().mode, VideoDisplayMode::fit) << stored;
  }
  container_ = makeContainer("original");
  EXPECT_EQ(state().mode, VideoDisplayMode::original);
}

// zoomIn steps by 0.25 from 1.0, and stepping back down to 1.0 returns to fit mode. setZoom clamps
// 10 to 4.0. A value below 1.0 falls back to fit at 1.0 with no pan, and NaN leaves the mode at
// fit.
TEST_F(VideoDisplayControllerTest, ZoomStepsEnterAndLeaveZoomMode) {
  display().zoomIn();
  EXPECT_EQ(state().mode, VideoDisplayMode::zoom);
  EXPECT_DOUBLE_EQ(state().zoom, 1.25);
  display().zoomIn();
  EXPECT_DOUBLE_EQ(state().zoom, 1.5);
  display().zoomOut();
  display().zoomOut();
  EXPECT_EQ(state().mode, VideoDisplayMode::fit);
  EXPECT_DOUBLE_EQ(state().zoom, 1.0);

  display().setZoom(10);
  EXPECT_DOUBLE_EQ(state().zoom, 4.0);
  display().setZoom(0.5);
  EXPECT_EQ(state(), (VideoDisplayState{VideoDisplayMode::fit, 1.0, {}, false}));
  display().setZoom(std::nan(""));
  EXPECT_EQ(state().mode, VideoDisplayMode::fit);
}

// Choosing original or fill is written to settings, but choosing zoom is not. Zoom mode starts at
// 1.25, or keeps a zoom already set, as with 3.0 here. Choosing fill sets the zoom back to 1.0.
TEST_F(VideoDisplayControllerTest, ChosenModesAreSavedButZoomIsNot) {
  display().setMode(VideoDisplayMode::original);
  EXPECT_EQ(storedMode(), "original");
  display().setMode(VideoDisplayMode::zoom);
  EXPECT_DOUBLE_EQ(state().zoom, 1.25);
  EXPECT_EQ(storedMode(), "original");
  display().setZoom(3.0);
  display().setMode(VideoDisplayMode::zoom);
  EXPECT_DOUBLE_EQ(state().zoom, 3.0);
  display().setMode(VideoDisplayMode::fill);
  EXPECT_EQ(storedMode(), "fill");
  EXPECT_EQ(state(), (VideoDisplayState{VideoDisplayMode::fill, 1.0, {}, false}));
}

// 1920×1080 fitted into 1000×1000 gives 1000×562.5. At zoom 2 the picture is 2000×1125, so pan is
// limited to (500, 62.5). At 1.5 it is 1500×843.75: x up to 250, and y is 0 because the height
// does not cover the view. A zero-sized source fits as the whole view.
TEST_F(VideoDisplayControllerTest, PanIsLimitedToWhereThePictureCoversTheView) {
  EXPECT_EQ(VideoDisplayState::fittedSize(kVideo, kSquare), QSizeF(1000, 562.5));
  EXPECT_EQ(VideoDisplayState::clampPan({900, 900}, kVideo, kSquare, 2.0), QPointF(500, 62.5));
  EXPECT_EQ(VideoDisplayState::clampPan({-900, -900}, kVideo, kSquare, 1.5), QPointF(-250, 0));
  EXPECT_EQ(VideoDisplayState::clampPan({50, 50}, kVideo, kSquare, 1.0), QPointF(0, 0));
  EXPECT_EQ(VideoDisplayState::fittedSize({0, 1080}, kSquare), kSquare);

  // panBy does nothing outside zoom. toggleZoom enters zoom 2.0, where a pan of (700, -20) clamps
  // to x 500 and keeps y. A second toggle returns to fit and centres the picture.
  display().panBy({100, 0}, kVideo, kSquare);
  EXPECT_EQ(state().pan, QPointF(0, 0)) << "no pan outside zoom";
  display().toggleZoom(kVideo, kSquare);
  EXPECT_DOUBLE_EQ(state().zoom, 2.0);
  display().panBy({700, -20}, kVideo, kSquare);
  EXPECT_EQ(state().pan, QPointF(500, -20));
  display().toggleZoom(kVideo, kSquare);
  EXPECT_EQ(state().mode, VideoDisplayMode::fit);
  EXPECT_EQ(state().pan, QPointF(0, 0));
}

TEST_F(VideoDisplayControllerTest, GesturesMeasureFromTheirStart) {
  display().applyGesture(kVideo, {300, 300}, {}, kSquare, 2.0, 1.0);
  // Factor 2.0 from a start zoom of 1.0 gives 2.0. The y offset of 300 is clamped to 62.5, as in
  // the pan test.
  EXPECT_EQ(state(), (VideoDisplayState{VideoDisplayMode::zoom, 2.0, {300, 62.5}, false}));
  // Factor 0.4 from a start zoom of 2.0 gives 0.8, which is below 1.0, so the display falls back
  // to fit with no pan.
  display().applyGesture(kVideo, {0, 0}, state().pan, kSquare, 0.4, 2.0);
  EXPECT_EQ(state(), (VideoDisplayState{VideoDisplayMode::fit, 1.0, {}, false}));
}

// Resetting zoom that is already at fit, and leaving fullscreen when not in it, publish nothing.
// resetForNewMedia drops zoom back to fit but keeps fullscreen, and a fill mode survives it
// unchanged.
TEST_F(VideoDisplayControllerTest, ResetsPublishOnlyRealChanges) {
  int changes = 0;
  auto subscription = container_->listen(videoDisplayProvider, [&] { ++changes; });
  display().resetZoom();
  display().setFullscreen(false);
  EXPECT_EQ(changes, 0);
  display().toggleFullscreen();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(state().fullscreen);

  display().setZoom(2.0);
  display().resetForNewMedia();
  EXPECT_EQ(state(), (VideoDisplayState{VideoDisplayMode::fit, 1.0, {}, true}));
  display().setMode(VideoDisplayMode::fill);
  display().resetForNewMedia();
  EXPECT_EQ(state().mode, VideoDisplayMode::fill);
  EXPECT_TRUE(state().fullscreen);
}

}  // namespace
}  // namespace kelv
