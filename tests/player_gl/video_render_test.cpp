// The video view draws real frames through the libmpv render API (under Xvfb
// with software OpenGL) and survives being torn down over and over.
#include "features/player/data/mpv_core.h"
#include "features/player/data/mpv_player_service.h"
#include "features/player/data/mpv_render_item.h"
#include "features/player/data/mpv_video_view.h"
#include "support/media_fixtures.h"
#include "support/media_http_server.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <memory>
#include <vector>

namespace kelv {
namespace {

using namespace std::chrono_literals;

class VideoRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt requires the graphics API to be chosen before the first QQuickWindow exists, and the
    // libmpv render path these tests check draws through OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    fixtures_ = new test::MediaFixtures;
    // The movie path is shared by every test, and each SetUp checks it is not empty, so a fixture
    // that produced nothing fails each test rather than the whole suite.
    movie_ = fixtures_->movie(30);
  }
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(movie_.isEmpty());
    mpv::EngineConfig config;
    // With a null audio output and software decoding, the tests need only Xvfb and a software
    // OpenGL driver.
    config.audioOutput = "null";
    config.outputSize = QSize(1280, 720);
    config.hardwareAcceleration = false;
    engine_ = std::make_unique<MpvPlayerService>(config);
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(640, 360);
    window_->show();
    // A window that is not yet exposed has nothing to grab and no render thread to drive the
    // views.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    // A view has only a visual parent, which does not own it.
    for (const auto& view : views_) delete view.data();
    window_.reset();
    // The engine can already be gone here, as when the core-lifetime test resets it, so it is
    // disposed only when it still exists.
    if (engine_) QCoro::waitFor(engine_->dispose());
  }

  MpvVideoView* addView(VideoFit fit = VideoFit::contain) {
    // buildVideoWidget hands back a generic item, and it is cast to MpvVideoView so the tests can
    // reach renderItem().
    auto* view = static_cast<MpvVideoView*>(engine_->buildVideoWidget(fit));
    view->setParentItem(window_->contentItem());
    view->setSize(window_->size());
    views_.emplace_back(view);
    return view;
  }
  void open() {
    // This blocks on the coroutine until the engine has opened the movie, which is served over
    // HTTP by the local test server.
    QCoro::waitFor(engine_->open(MediaRequest{server_.url(movie_).toString(), {}, std::nullopt, {}}));
  }

  static inline test::MediaFixtures* fixtures_ = nullptr;
  static inline QString movie_;
  // This reads fixtures_ while the fixture is being built, which works because gtest runs
  // SetUpTestSuite before the first test fixture is constructed.
  test::MediaHttpServer server_{fixtures_->dir()};
  std::unique_ptr<MpvPlayerService> engine_;
  std::unique_ptr<QQuickWindow> window_;
  // Each QPointer becomes null once its view is deleted elsewhere, so TearDown deletes only the
  // views that are still alive.
  std::vector<QPointer<QQuickItem>> views_;
};

// Each channel may differ by up to 59, so a decoded red of (230, 20, 25) still counts as Qt::red:
// 25, 20 and 25 are all under 60.
bool near(QColor actual, QColor expected) {
  return std::abs(actual.red() - expected.red()) < 60 && std::abs(actual.green() - expected.green()) < 60 &&
         std::abs(actual.blue() - expected.blue()) < 60;
}

TEST_F(VideoRenderTest, RealFrameReachesTheItemUprightAndLetterboxed) {
  MpvVideoView* view = addView(VideoFit::contain);
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->core()->renderedFrames() > 2; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->renderItem()->isVisible(); }, 5000));
  // The pause after the item shows lets a rendered frame reach the window before it is grabbed.
  QTest::qWait(300);

  const QImage frame = window_->grabWindow();
  ASSERT_FALSE(frame.isNull());
  // The grab can be larger than the logical size, so the sample points are scaled; at a ratio of 2
  // the image is 1280 wide and (320, 60) is read at (640, 120).
  const double sx = frame.width() / 640.0;
  const double sy = frame.height() / 360.0;
  // A 4:3 picture in a 640x360 box: 480 wide, bars of 80 on each side.
  EXPECT_TRUE(near(frame.pixelColor(int(320 * sx), int(60 * sy)), Qt::red)) << "top half should be red";
  EXPECT_TRUE(near(frame.pixelColor(int(320 * sx), int(300 * sy)), Qt::blue)) << "bottom half should be blue";
  // x = 30 lies inside the left bar, which spans 0 to 80.
  EXPECT_TRUE(near(frame.pixelColor(int(30 * sx), int(180 * sy)), Qt::black)) << "side bar should be black";
}

TEST_F(VideoRenderTest, ViewsCanBeCreatedAndDestroyedManyTimesWhilePlaying) {
  open();
  for (int i = 0; i < 25; ++i) {
    // The unique_ptr deletes each view at the end of its iteration while the movie plays, and the
    // fits alternate between cover and contain. Every fifth view lives 120 ms and the rest only 15
    // ms.
    std::unique_ptr<QQuickItem> view(addView(i % 2 ? VideoFit::cover : VideoFit::contain));
    QTest::qWait(i % 5 == 0 ? 120 : 15);
  }
  MpvVideoView* last = addView();
  // The baseline is taken after the last view is added, so three more frames must be counted for
  // that view.
  const quint64 before = engine_->core()->renderedFrames();
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine_->core()->renderedFrames() > before + 2; }, 15000))
      << "a view made after many teardowns still renders";
  EXPECT_TRUE(last->renderItem()->isVisible());
}

TEST_F(VideoRenderTest, CoreOutlivesTheEngineWhileAViewStillRenders) {
  MpvVideoView* view = addView();
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_->core()->renderedFrames() > 0; }, 15000));
  // A weak_ptr does not keep the core alive, so expired() shows whether anything else still holds
  // it.
  std::weak_ptr<MpvCore> core = engine_->core();
  QCoro::waitFor(engine_->dispose());
  engine_.reset();
  EXPECT_FALSE(core.expired()) << "the view's renderer still shares the core";
  QTest::qWait(100);
  delete view;
  // The renderer goes on the render thread; the core is released on ours.
  EXPECT_TRUE(QTest::qWaitFor([&] { return core.expired(); }, 5000));
}

}  // namespace
}  // namespace kelv
