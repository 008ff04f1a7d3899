// Zap time and multi-screen start-up, the live way: MPEG-TS over loopback HTTP
// without byte ranges (not seekable), as IPTV servers send it.
// - zap: time from the open (what a click in the channel list or a channel
//   key starts) to the first new frame on screen, 20 zaps between two
//   channels in a running player, with where the time goes (stream started,
//   opened and probed, first picture decoded, first frame through libmpv's
//   output); plus the very first open, made before its view exists, as from
//   the channel list.
// - tiles: eight players, each with its own view, all showing frames.
// Needs an X display with OpenGL (run it under xvfb-run).
#include "core/async/detach.h"
#include "features/player/data/mpv_core.h"
#include "features/player/data/mpv_player_service.h"
#include "features/player/data/mpv_video_view.h"
#include "support/media_fixtures.h"
#include "support/media_http_server.h"
#include "video_window.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <mpv/client.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using kelv::MediaRequest;
using kelv::MpvPlayerService;

struct Player {
  std::unique_ptr<MpvPlayerService> engine;
  std::unique_ptr<QQuickItem> view;
};

std::unique_ptr<MpvPlayerService> makeEngine() {
  kelv::mpv::EngineConfig config;
  config.audioOutput = "null";
  config.hardwareAcceleration = false;
  config.outputSize = QSize(1280, 720);
  return std::make_unique<MpvPlayerService>(config);
}

void addView(Player& player, QQuickWindow& window, QRectF box) {
  player.view.reset(player.engine->buildVideoWidget());
  player.view->setParentItem(window.contentItem());
  player.view->setPosition(box.topLeft());
  player.view->setSize(box.size());
}

void startOpen(MpvPlayerService& engine, const QString& url) {
  kelv::detach(engine.open(MediaRequest{url, {}, std::nullopt, {}}), QStringLiteral("bench"));
}

// Notes, on the render thread, when a frame of the new stream reached the
// screen, in ms since `clock` started: a frame drawn after the engine
// reported the new stream's picture size (an open resets it to unknown), so
// a redraw of the old channel's last frame does not count.
class FirstFrame {
 public:
  FirstFrame(QQuickWindow& window, MpvPlayerService& engine, const QElapsedTimer& clock) {
    const kelv::MpvCore& core = *engine.core();
    states_ = engine.states().listen([this, &core, &clock](const kelv::PlayerState& state) {
      if (state.videoWidth == 0) sizeReset_ = true;
      if (sizeReset_ && state.videoWidth > 0 && armedAt_.load() == kUnarmed) {
        armedAt_.store(core.renderedFrames());
        sizeAt_ = clock.nsecsElapsed() / 1e6;
      }
    });
    connection_ = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [this, &core, &clock] {
          const quint64 armed = armedAt_.load();
          if (at_.load() < 0 && armed != kUnarmed && core.renderedFrames() > armed) {
            at_.store(clock.nsecsElapsed() / 1e6);
          }
        },
        Qt::DirectConnection);
  }
  ~FirstFrame() { QObject::disconnect(connection_); }
  bool wait(int ms) {
    return QTest::qWaitFor([&] { return at_.load() >= 0; }, ms);
  }
  [[nodiscard]] double at() const { return at_.load(); }
  // When the engine reported the new stream's picture size: the stream was
  // opened, probed and its first picture decoded.
  [[nodiscard]] double sizeAt() const { return sizeAt_; }

 private:
  static constexpr quint64 kUnarmed = ~quint64(0);
  bool sizeReset_ = false;
  double sizeAt_ = -1;
  std::atomic<quint64> armedAt_{kUnarmed};
  std::atomic<double> at_{-1};
  kelv::Broadcast<kelv::PlayerState>::Subscription states_;
  QMetaObject::Connection connection_;
};

// A second libmpv client on the engine's core: it sees the same playback
// events as the engine, on a thread of its own, and notes when each stage of
// the newest zap was reached, in ms since `clock` started.
class Stages {
 public:
  enum Stage { started, loaded, decoded, restarted, count };

  Stages(const kelv::MpvCore& core, const QElapsedTimer& clock)
      : client_(mpv_create_client(core.handle(), "bench")), clock_(clock) {
    mpv_observe_property(client_, 0, "width", MPV_FORMAT_INT64);
    thread_ = std::thread([this] { run(); });
  }
  ~Stages() {
    quit_ = true;
    mpv_wakeup(client_);
    thread_.join();
    mpv_destroy(client_);
  }
  // The next zap starts: its stages are still to come.
  void arm() {
    for (auto& at : at_) at.store(-1);
  }
  [[nodiscard]] double at(Stage stage) const { return at_[stage].load(); }

 private:
  void run() {
    while (!quit_) {
      const mpv_event* event = mpv_wait_event(client_, 1.0);
      const double now = clock_.nsecsElapsed() / 1e6;
      switch (event->event_id) {
        case MPV_EVENT_START_FILE:
          note(started, now);
          break;
        case MPV_EVENT_FILE_LOADED:
          note(loaded, now);
          break;
        case MPV_EVENT_PLAYBACK_RESTART:
          note(restarted, now);
          break;
        case MPV_EVENT_PROPERTY_CHANGE: {
          const auto* property = static_cast<const mpv_event_property*>(event->data);
          // The new stream's picture size: its first picture went through the decoder.
          if (property->format == MPV_FORMAT_INT64 && at_[started].load() >= 0) note(decoded, now);
          break;
        }
        case MPV_EVENT_SHUTDOWN:
          return;
        default:
          break;
      }
    }
  }
  void note(Stage stage, double now) {
    double unset = -1;
    at_[stage].compare_exchange_strong(unset, now);
  }

  mpv_handle* client_;
  const QElapsedTimer& clock_;
  std::atomic<double> at_[count] = {-1, -1, -1, -1};
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

void report(const char* name, std::vector<double> samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  const auto pick = [&](double q) {
    return samples[std::min(samples.size() - 1, size_t(q * samples.size()))];
  };
  std::printf("%-52s median %7.1f ms   p95 %7.1f ms   max %7.1f ms   (n=%zu)\n", name, pick(0.5), pick(0.95),
              samples.back(), samples.size());
}

}  // namespace

int main(int argc, char** argv) {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QGuiApplication app(argc, argv);
  kelv::test::MediaFixtures fixtures;
  const QString first = fixtures.transportStream(60, QSize(1280, 720), QStringLiteral("one.ts"));
  const QString second = fixtures.transportStream(60, QSize(1280, 720), QStringLiteral("two.ts"));
  if (first.isEmpty() || second.isEmpty()) {
    std::fprintf(stderr, "ffmpeg could not make the benchmark media\n");
    return 1;
  }
  kelv::test::MediaHttpServer server(fixtures.dir());
  server.setDelivery(kelv::test::MediaHttpServer::Delivery::noRanges);
  const QString urls[] = {server.url(first).toString(), server.url(second).toString()};

  QQuickWindow window;
  if (!kelv::bench::showVideoWindow(window, QSize(1280, 720))) return 1;
  const QRectF full(0, 0, 1280, 720);

  // First open from the channel list: the open starts, then the page builds
  // its view.
  {
    std::vector<double> samples;
    for (int i = 0; i < 5; ++i) {
      Player player{makeEngine(), nullptr};
      QElapsedTimer clock;
      clock.start();
      FirstFrame frame(window, *player.engine, clock);
      startOpen(*player.engine, urls[i % 2]);
      addView(player, window, full);
      samples.push_back(frame.wait(10000) ? frame.at() : -1);
      player.view.reset();
      QCoro::waitFor(player.engine->dispose());
    }
    report("first open, view built after the open", samples);
  }

  // Zapping in a running player.
  {
    Player player{makeEngine(), nullptr};
    addView(player, window, full);
    startOpen(*player.engine, urls[0]);
    (void)QTest::qWaitFor([&] { return player.engine->core()->renderedFrames() > 10; }, 10000);
    std::vector<double> samples;
    std::vector<double> decoded;
    std::vector<double> stages[Stages::count];
    QElapsedTimer clock;
    Stages seen(*player.engine->core(), clock);
    for (int i = 1; i <= 20; ++i) {
      seen.arm();
      clock.start();
      FirstFrame frame(window, *player.engine, clock);
      startOpen(*player.engine, urls[i % 2]);
      samples.push_back(frame.wait(10000) ? frame.at() : -1);
      decoded.push_back(frame.sizeAt());
      for (int stage = 0; stage < Stages::count; ++stage)
        stages[stage].push_back(seen.at(Stages::Stage(stage)));
      // Watch a moment, as a viewer does, before the next zap.
      QTest::qWait(300);
    }
    report("zap: open -> first new frame on screen (20 zaps)", samples);
    report("  open -> libmpv starts the new stream", stages[Stages::started]);
    report("  open -> stream opened and probed", stages[Stages::loaded]);
    report("  open -> first picture decoded", stages[Stages::decoded]);
    report("  open -> first frame through libmpv's output", stages[Stages::restarted]);
    report("  open -> engine reports the new picture size", decoded);
    player.view.reset();
    QCoro::waitFor(player.engine->dispose());
  }

  // Eight multi-screen tiles, each its own player and view.
  {
    std::vector<double> allShown;
    for (int run = 0; run < 3; ++run) {
      std::vector<Player> tiles;
      std::vector<std::unique_ptr<FirstFrame>> frames;
      QElapsedTimer clock;
      clock.start();
      for (int i = 0; i < 8; ++i) {
        tiles.push_back(Player{makeEngine(), nullptr});
        startOpen(*tiles.back().engine, urls[i % 2]);
      }
      for (int i = 0; i < 8; ++i) {
        const int column = i % 4;
        const int row = i / 4;
        addView(tiles[i], window, QRectF(column * 320.0, row * 360.0, 320, 360));
        frames.push_back(std::make_unique<FirstFrame>(window, *tiles[i].engine, clock));
      }
      double last = 0;
      for (auto& frame : frames) last = std::max(last, frame->wait(10000) ? frame->at() : 1e9);
      allShown.push_back(last);
      frames.clear();
      for (auto& tile : tiles) {
        tile.view.reset();
        QCoro::waitFor(tile.engine->dispose());
      }
    }
    report("eight tiles: page opened -> all eight show frames", allShown);
  }
  return 0;
}
