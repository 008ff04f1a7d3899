// Leaving the multi-screen page as a viewer does, in the app's root view with
// real libmpv engines under Xvfb: the tiles' engines end with the page, and
// the page comes back playing its remembered tiles. Quitting while they play
// ends them too.
#include "app/app_lifetime.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/player/data/mpv_core.h"
#include "l10n/l10n.h"
#include "multiscreen/multi_screen_world.h"
#include "multiscreen_gl/picked_tiles.h"
#include "routing/router_provider.h"
#include "support/real_playback.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <algorithm>

namespace kelv {
namespace {

using Delivery = test::MediaHttpServer::Delivery;

const QString kApp = QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml");

class MultiScreenLeaveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

  MultiScreenLeaveTest() {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    server_.setDelivery(Delivery::noRanges);
    test::streamEveryChannelFrom(world_, server_.url(stream_).toString().toStdString());
    world_.updateSettings({.rememberMultiScreenLayout = true});
    router().go(QStringLiteral("/live"));
  }

  AppRouter& router() { return *world_.container->read(routerProvider); }
  const MultiScreenState& state() { return world_.container->read(multiScreenControllerProvider); }
  MultiScreenController& controller() { return world_.container->notifier(multiScreenControllerProvider); }

  // Live TV's multi-screen button, once the page shows it.
  void openFromLiveTv(test::ScreenWindow& app) {
    ASSERT_TRUE(test::waitFor([&] {
      auto* button = app.find<QQuickItem>(QStringLiteral("open-multiscreen"));
      return button && button->isVisible();
    }));
    ASSERT_TRUE(app.click(QStringLiteral("open-multiscreen")));
    ASSERT_EQ(router().location(), QStringLiteral("/multiscreen"));
    ASSERT_TRUE(test::waitFor([&] { return app.find<QQuickItem>(QStringLiteral("tile-0")) != nullptr; }));
  }
  // The tiles' engines play and their pictures are drawn.
  bool playing(int tiles) {
    for (int i = 0; i < tiles; ++i) {
      auto* player = static_cast<MpvPlayerService*>(controller().playerAt(i));
      if (!player || player->currentState().status != PlaybackStatus::playing ||
          player->core()->renderedFrames() == 0) {
        return false;
      }
    }
    return true;
  }
  // The tile shows the fixture's picture (red over blue), as the viewer sees it.
  static bool showsPicture(test::ScreenWindow& app, int tile) {
    auto* item = app.find<QQuickItem>(QStringLiteral("tile-%1").arg(tile));
    if (!item) return false;
    const QImage frame = app.window.grabWindow();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal ratio = frame.width() / qreal(app.window.width());
    bool red = false;
    bool blue = false;
    for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); y += 8) {
      for (int x = int(area.left() * ratio); x < int(area.right() * ratio); x += 8) {
        const QColor c = frame.pixelColor(x, y);
        red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
        blue = blue || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
      }
    }
    return red && blue;
  }
  // Engines made so far that still exist, and libmpv instances still open.
  int liveEngines() const {
    return int(std::count_if(engines_.begin(), engines_.end(), [](const auto& e) { return !e.isNull(); }));
  }
  int liveCores() const {
    return int(std::count_if(cores_.begin(), cores_.end(), [](const auto& c) { return !c.expired(); }));
  }

  std::vector<QPointer<MediaPlayerService>> engines_;
  std::vector<std::weak_ptr<MpvCore>> cores_;
  const QString stream_ = test::SharedMovie::fixtures().transportStream(30);
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
  test::MultiScreenWorld world_{[this](const AppSettings& settings) {
    auto engine = test::silentMpvEngine(settings);
    engines_.emplace_back(engine.get());
    cores_.push_back(static_cast<MpvPlayerService*>(engine.get())->core());
    return engine;
  }};
};

TEST_F(MultiScreenLeaveTest, LeavingThePageEndsItsEnginesAndReturningPlaysAgain) {
  ASSERT_FALSE(stream_.isEmpty());
  test::ScreenWindow app(*world_.container, kApp, {}, {1280, 800});

  // GIVEN two tiles playing, opened from live TV and filled with the picker.
  openFromLiveTv(app);
  ASSERT_TRUE(test::waitFor([&] { return state().restored; }));
  test::pickChannel(app, world_, 0, "a");
  test::pickChannel(app, world_, 1, "b");
  ASSERT_TRUE(test::waitFor([&] { return playing(2); }));
  ASSERT_EQ(liveCores(), 2);
  EXPECT_TRUE(test::waitFor([&] { return showsPicture(app, 0) && showsPicture(app, 1); }));
  app.grab(QStringLiteral("multiscreen-first"));

  // WHEN the viewer clicks Back: live TV shows and no engine is left.
  ASSERT_TRUE(app.click(QStringLiteral("multiscreen-back")));
  EXPECT_EQ(router().location(), QStringLiteral("/live"));
  ASSERT_TRUE(test::waitFor([&] { return liveEngines() == 0 && liveCores() == 0; }))
      << liveEngines() << " engines, " << liveCores() << " libmpv instances";
  EXPECT_FALSE(world_.container->exists(multiScreenControllerProvider));

  // WHEN the page is opened again: its remembered tiles play on new engines.
  openFromLiveTv(app);
  ASSERT_TRUE(test::waitFor([&] { return playing(2); }));
  EXPECT_EQ(state().session.slot(0).channelId, "a");
  EXPECT_EQ(state().session.slot(1).channelId, "b");
  EXPECT_EQ(liveCores(), 2);
  EXPECT_EQ(engines_.size(), 4u);
  EXPECT_TRUE(test::waitFor([&] { return showsPicture(app, 0) && showsPicture(app, 1); }));
  app.grab(QStringLiteral("multiscreen-returned"));

  // WHEN the viewer leaves with Escape this time: again no engine is left.
  QTest::keyClick(&app.window, Qt::Key_Escape);
  ASSERT_TRUE(test::waitFor([&] { return router().location() == QStringLiteral("/live"); }));
  ASSERT_TRUE(test::waitFor([&] { return liveEngines() == 0 && liveCores() == 0; }))
      << liveEngines() << " engines, " << liveCores() << " libmpv instances";
}

TEST_F(MultiScreenLeaveTest, QuittingWhileTilesPlayEndsTheirEngines) {
  auto app = std::make_unique<test::ScreenWindow>(*world_.container, kApp, QVariantMap{}, QSize(1280, 800));
  openFromLiveTv(*app);
  ASSERT_TRUE(test::waitFor([&] { return state().restored; }));
  test::pickChannel(*app, world_, 0, "a");
  test::pickChannel(*app, world_, 1, "b");
  ASSERT_TRUE(test::waitFor([&] { return playing(2); }));

  // The shutdown steps run while the page shows: the engines go with them.
  test::runTask(AppLifetime::run(AppLifetime::shutdownSteps(*world_.container)));
  EXPECT_EQ(liveEngines(), 0);
  // The window goes next, as after the app's event loop: the views kept the
  // libmpv instances for their last picture, and they go with them.
  app.reset();
  ASSERT_TRUE(test::waitFor([&] { return liveCores() == 0; })) << liveCores() << " libmpv instances";
}

}  // namespace
}  // namespace kelv
