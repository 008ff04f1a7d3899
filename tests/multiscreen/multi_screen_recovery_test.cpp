// Tiles playing real live streams over loopback: a tile whose server hangs
// or closes after its data is opened again on its own, the others play on.
#include "features/multiscreen/application/multi_screen_controller.h"
#include "multi_screen_world.h"
#include "support/real_playback.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using Delivery = test::MediaHttpServer::Delivery;

std::unique_ptr<MediaPlayerService> quickStallEngine(const AppSettings& settings) {
  auto made = test::silentMpvEngineWithoutVideo(settings);
  mpv::EngineConfig config = static_cast<MpvPlayerService&>(*made).config();
  config.stallLimit = 600ms;
  return std::make_unique<MpvPlayerService>(config);
}

TEST(MultiScreenRecoveryTest, HangingAndClosingTilesReopenOnTheirOwn) {
  test::MediaFixtures& fixtures = test::SharedMovie::fixtures();
  const QString stream = fixtures.transportStream(6);
  ASSERT_FALSE(stream.isEmpty());
  test::MediaHttpServer hanging(fixtures.dir());
  hanging.setDelivery(Delivery::stalling);
  hanging.setStallAfter(QFileInfo(fixtures.dir() + "/" + stream).size() / 6);
  test::MediaHttpServer closing(fixtures.dir());
  closing.setDelivery(Delivery::noRanges);

  test::MultiScreenWorld world(quickStallEngine);
  auto keepAlive = world.container->listen(multiScreenControllerProvider, [] {});
  auto& controller = world.container->notifier(multiScreenControllerProvider);
  const auto& state = [&]() -> const MultiScreenState& {
    return world.container->read(multiScreenControllerProvider);
  };
  test::runTask(controller.initialize());
  Channel hangs = test::MultiScreenWorld::channel("a");
  hangs.streamUrl = hanging.url(stream).toString().toStdString();
  Channel closes = test::MultiScreenWorld::channel("b");
  closes.streamUrl = closing.url(stream).toString().toStdString();
  test::runTask(controller.assignChannel(0, hangs));
  test::runTask(controller.assignChannel(1, closes));
  MediaPlayerService* second = controller.playerAt(1);

  // The hanging tile is opened again while the other plays on, untouched.
  ASSERT_TRUE(test::waitFor([&] { return hanging.requestsFor(stream) >= 2; }));
  EXPECT_EQ(closing.requestsFor(stream), 1);
  EXPECT_EQ(second->currentState().status, PlaybackStatus::playing);
  ASSERT_TRUE(test::waitFor([&] { return controller.playerAt(0)->currentState().position > 200ms; }))
      << "the reopened tile plays again";

  // The closing tile reaches the end of what its server sent: opened again, not frozen.
  ASSERT_TRUE(test::waitFor([&] { return closing.requestsFor(stream) >= 2; }));
  EXPECT_EQ(controller.playerAt(1), second) << "the same engine, so the tile keeps its view";
  ASSERT_TRUE(test::waitFor([&] {
    return state().runtimeAt(1).status == PlaybackStatus::playing && second->currentState().position > 200ms;
  }));
  EXPECT_FALSE(state().runtimeAt(0).failed());
  EXPECT_FALSE(state().runtimeAt(1).failed());
  keepAlive.reset();
  test::drainEvents();
}

}  // namespace
}  // namespace kelv
