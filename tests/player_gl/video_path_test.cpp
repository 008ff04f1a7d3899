// The video path in the order a user takes it: the open comes before the
// view, channels change, views are rebuilt while a live stream plays. Live
// servers send no byte ranges, so the stream cannot be read again.
#include "core/async/detach.h"
#include "features/player/data/mpv_player_service.h"
#include "features/player/data/mpv_render_item.h"
#include "features/player/data/mpv_video_view.h"
#include "support/media_fixtures.h"
#include "support/media_http_server.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <mpv/client.h>

#include <memory>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using Delivery = test::MediaHttpServer::Delivery;

// The tolerance of 60 per channel lets decoded, scaled video pixels count as the pure red or blue
// of the test pattern.
bool near(QColor actual, QColor expected) {
  return std::abs(actual.red() - expected.red()) < 60 && std::abs(actual.green() - expected.green()) < 60 &&
         std::abs(actual.blue() - expected.blue()) < 60;
}

class VideoPathTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The graphics API has to be chosen before the first Quick window is created, so it is set
    // once for the whole suite.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    fixtures_ = new test::MediaFixtures;
    // Two streams with different frame sizes let a zap be confirmed by the reported video width,
    // 320 or 640.
    small_ = fixtures_->transportStream(30, {320, 240}, QStringLiteral("small.ts"));
    wide_ = fixtures_->transportStream(30, {640, 360}, QStringLiteral("wide.ts"));
    hls_ = fixtures_->hlsStream(30);
  }
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }

  void SetUp() override {
    // An empty path means the fixture could not be generated, so the test stops here.
    ASSERT_FALSE(small_.isEmpty());
    ASSERT_FALSE(wide_.isEmpty());
    ASSERT_FALSE(hls_.isEmpty());
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(640, 360);
    window_->show();
    // The window must be exposed before grabWindow can show any rendered picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    makeEngine();
  }
  void TearDown() override {
    // The view is destroyed first, then the engine is disposed and awaited, and only then the
    // window that hosted the view.
    view_.reset();
    if (engine_) QCoro::waitFor(engine_->dispose());
    window_.reset();
  }

  void makeEngine() {
    // Null audio output and software decoding, at a fixed 1280×720 output size.
    mpv::EngineConfig config;
    config.audioOutput = "null";
    config.outputSize = QSize(1280, 720);
    config.hardwareAcceleration = false;
    engine_ = std::make_unique<MpvPlayerService>(config);
  }
  // As the session does it: the open is started and not waited for.
  void startOpen(const QString& path) {
    // Detaching the open lets the test build a view while it runs, and lets a later open start
    // over a running one.
    detach(engine_->open(MediaRequest{server_.url(path).toString(), {}, std::nullopt, {}}),
           QStringLiteral("test"));
  }
  void buildView(VideoFit fit = VideoFit::contain) {
    // The old view is destroyed before the new one is built, so two views never exist together.
    view_.reset();
    view_.reset(static_cast<MpvVideoView*>(engine_->buildVideoWidget(fit)));
    view_->setParentItem(window_->contentItem());
    view_->setSize(window_->size());
  }

  // Frames keep arriving, the position moves, and the window shows the test
  // pattern: red above, blue below.
  void expectPlayingPicture(const std::string& when, int width = 0) {
    // A width of 0 accepts any video size. A given width waits for that specific channel, which is
    // how a zap is told apart.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const PlayerState& s = engine_->currentState();
          return s.status == PlaybackStatus::playing && s.videoWidth > 0 &&
                 (width == 0 || s.videoWidth == width);
        },
        15000))
        << when << ": no video size";
    // More than five new frames must be drawn after the size is known, so a single stale frame is
    // not enough.
    const quint64 frames = engine_->core()->renderedFrames();
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine_->core()->renderedFrames() > frames + 5; }, 10000))
        << when << ": no new frames";
    const Duration position = engine_->currentState().position;
    // The position must move on by more than 400 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine_->currentState().position > position + 400ms; }, 10000))
        << when << ": the position does not move";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view_->renderItem()->isVisible(); }, 5000)) << when;
    bool pattern = false;
    (void)QTest::qWaitFor(
        [&] {
          const QImage frame = window_->grabWindow();
          // The pattern is sampled at fixed points of the 640×360 window, scaled to the grabbed
          // image so a high-DPI grab still hits the red top and the blue bottom.
          const double sx = frame.width() / 640.0;
          const double sy = frame.height() / 360.0;
          pattern = near(frame.pixelColor(int(320 * sx), int(60 * sy)), Qt::red) &&
                    near(frame.pixelColor(int(320 * sx), int(300 * sy)), Qt::blue);
          return pattern;
        },
        5000);
    EXPECT_TRUE(pattern) << when << ": the test pattern is not on screen";
    EXPECT_EQ(engine_->currentState().status, PlaybackStatus::playing) << when;
  }

  // Shared by every test in the suite. server_ reads the fixtures directory when each test fixture
  // is constructed, which happens after SetUpTestSuite.
  static inline test::MediaFixtures* fixtures_ = nullptr;
  static inline QString small_;
  static inline QString wide_;
  static inline QString hls_;
  test::MediaHttpServer server_{fixtures_->dir()};
  std::unique_ptr<QQuickWindow> window_;
  std::unique_ptr<MpvPlayerService> engine_;
  std::unique_ptr<MpvVideoView> view_;
};

// Each case starts with a fresh engine, covering a transport stream without byte ranges, the same
// stream sent chunked, and HLS.
TEST_F(VideoPathTest, OpenFirstAndTheViewLaterShowsThePicture) {
  struct Case {
    const char* name;
    Delivery delivery;
    QString path;
  };
  const Case cases[] = {
      {"TS without ranges", Delivery::noRanges, small_},
      {"TS chunked", Delivery::chunked, small_},
      {"HLS", Delivery::ranges, hls_},
  };
  for (const Case& c : cases) {
    view_.reset();
    QCoro::waitFor(engine_->dispose());
    makeEngine();
    server_.setDelivery(c.delivery);
    startOpen(c.path);
    buildView();
    expectPlayingPicture(c.name);
  }
}

TEST_F(VideoPathTest, ViewBuiltAfterTheOpenStoppedWaitingStillShowsThePicture) {
  server_.setDelivery(Delivery::noRanges);
  startOpen(small_);
  // The open gives up waiting for a view and plays without a picture.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->currentState().position > 300ms; }, 15000));
  buildView();
  expectPlayingPicture("view after the open played");
}

TEST_F(VideoPathTest, ZappingFiveTimesShowsEachChannel) {
  server_.setDelivery(Delivery::noRanges);
  buildView();
  for (int zap = 0; zap < 5; ++zap) {
    // Odd zaps open the 640-wide stream and even zaps the 320-wide one, so each zap waits for a
    // different width.
    const bool wide = zap % 2 == 1;
    startOpen(wide ? wide_ : small_);
    expectPlayingPicture("zap " + std::to_string(zap + 1), wide ? 640 : 320);
  }
}

TEST_F(VideoPathTest, ZappingKeepsTheLastPictureUntilTheNewChannelsFirstFrame) {
  server_.setDelivery(Delivery::noRanges);
  buildView();
  startOpen(small_);
  expectPlayingPicture("first channel", 320);
  // A frame counts as black when both the top sixth and the bottom sixth have lightness below 30.
  const auto black = [](const QImage& frame) {
    const QColor top = frame.pixelColor(frame.width() / 2, frame.height() / 6);
    const QColor bottom = frame.pixelColor(frame.width() / 2, frame.height() * 5 / 6);
    return top.lightness() < 30 && bottom.lightness() < 30;
  };
  for (int zap = 0; zap < 3; ++zap) {
    const int width = zap % 2 == 0 ? 640 : 320;
    startOpen(zap % 2 == 0 ? wide_ : small_);
    // Every picture shown until the new channel's frames come.
    int grabs = 0;
    int blackGrabs = 0;
    // Every grab is checked until the new width is reported, so any black picture during the
    // switch is counted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          ++grabs;
          blackGrabs += black(window_->grabWindow());
          return engine_->currentState().videoWidth == width;
        },
        15000))
        << "zap " << zap + 1;
    EXPECT_EQ(blackGrabs, 0) << "zap " << zap + 1 << ": " << blackGrabs << " of " << grabs
                             << " pictures were black";
    expectPlayingPicture("zap " + std::to_string(zap + 1), width);
  }
}

TEST_F(VideoPathTest, HeldPictureStillTakesEveryFrameLibmpvHandsOver) {
  server_.setDelivery(Delivery::noRanges);
  buildView();
  startOpen(small_);
  expectPlayingPicture("first channel", 320);
  // A frame handed over and not taken holds libmpv's output up to 200 ms,
  // and with it the next stream's start. Counted by frames, not by libmpv's
  // log: a busy machine can be late taking one at any time.
  const auto core = engine_->core();
  // While the picture is held, libmpv's frames must still be taken, so takenFrames rises by more
  // than 10, but none of them is drawn, so renderedFrames stays put.
  core->holdPicture(true);
  const quint64 drawn = core->renderedFrames();
  const quint64 taken = core->takenFrames();
  EXPECT_TRUE(QTest::qWaitFor([&] { return core->takenFrames() > taken + 10; }, 15000))
      << "held, libmpv's frames were left waiting";
  EXPECT_EQ(core->renderedFrames(), drawn) << "the held picture was drawn over";
  core->holdPicture(false);
  expectPlayingPicture("let go", 320);
}

TEST_F(VideoPathTest, ViewRebuiltMidStreamKeepsThePicture) {
  server_.setDelivery(Delivery::noRanges);
  startOpen(small_);
  buildView();
  expectPlayingPicture("first view");
  // The fit alternates between cover and contain over four rebuilds of the view on the same
  // running stream.
  const VideoFit fits[] = {VideoFit::cover, VideoFit::contain, VideoFit::cover, VideoFit::contain};
  for (int i = 0; i < 4; ++i) {
    buildView(fits[i]);
    expectPlayingPicture("view rebuilt " + std::to_string(i + 1));
  }
  // A single request proves that rebuilding views never reopened the live stream, which cannot be
  // read a second time.
  EXPECT_EQ(server_.requests().size(), 1) << "the live stream was never read a second time";
}

}  // namespace
}  // namespace kelv
