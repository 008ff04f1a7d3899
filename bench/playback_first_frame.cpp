// Time from `open` to the first frame drawn into a Qt Quick item, for a local
// file and for an MPEG-TS stream over loopback HTTP, plus the memory one
// player adds. Needs an X display with OpenGL (run it under xvfb-run).
#include "features/player/data/mpv_core.h"
#include "features/player/data/mpv_player_service.h"
#include "features/player/data/mpv_video_view.h"
#include "support/media_fixtures.h"
#include "support/media_http_server.h"
#include "video_window.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using kelv::MediaRequest;
using kelv::MpvPlayerService;

// Parses a line such as `VmRSS:   12345 kB` into 12345; returns 0 when the file cannot be opened
// or has no such line.
long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

// Members are destroyed in reverse order, so the view goes before the engine it draws from.
struct Player {
  std::unique_ptr<MpvPlayerService> engine;
  std::unique_ptr<QQuickItem> view;
};

// Null audio output and no hardware decoding; the view fills the window's content item.
Player makePlayer(QQuickWindow& window) {
  kelv::mpv::EngineConfig config;
  config.audioOutput = "null";
  config.hardwareAcceleration = false;
  Player player{std::make_unique<MpvPlayerService>(config), nullptr};
  player.view.reset(player.engine->buildVideoWidget());
  player.view->setParentItem(window.contentItem());
  player.view->setSize(window.size());
  return player;
}

// Milliseconds from open to the first new frame, or -1 on time-out.
double openToFirstFrame(Player& player, const QString& url) {
  // Counting only frames past this baseline matters when one player is reused, as in the zapping
  // runs.
  const quint64 before = player.engine->core()->renderedFrames();
  QElapsedTimer timer;
  timer.start();
  QCoro::waitFor(player.engine->open(MediaRequest{url, {}, std::nullopt, {}}));
  // A run that times out yields -1, which sorts first in `report`.
  if (!QTest::qWaitFor([&] { return player.engine->core()->renderedFrames() > before; }, 10000)) return -1;
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void report(const char* name, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // With an even count the median is the upper of the two middle samples; with the seven runs here
  // it is index 3.
  std::printf("%-44s median %7.1f ms   min %7.1f ms   max %7.1f ms   (n=%zu)\n", name,
              samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
}

}  // namespace

int main(int argc, char** argv) {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QGuiApplication app(argc, argv);
  kelv::test::MediaFixtures fixtures;
  const QString stream = fixtures.transportStream(20, QSize(1280, 720));
  if (stream.isEmpty()) {
    std::fprintf(stderr, "ffmpeg could not make the benchmark media\n");
    return 1;
  }
  kelv::test::MediaHttpServer server(fixtures.dir());
  const QString local = fixtures.dir() + QStringLiteral("/") + stream;
  const QString remote = server.url(stream).toString();

  QQuickWindow window;
  if (!kelv::bench::showVideoWindow(window, QSize(1280, 720))) return 1;

  // Memory first, before other players leave freed memory behind.
  {
    // Baseline after the window is shown, so the difference covers only the player and its
    // playback.
    const long idle = residentKiB();
    Player player = makePlayer(window);
    openToFirstFrame(player, remote);
    // Two seconds of playback let the cache fill before the second reading.
    QTest::qWait(2000);
    const long playing = residentKiB();
    std::printf("%-44s %7.1f MiB (720p MPEG-TS, balanced cache, %dx%d surface)\n",
                "memory of one playing player", (playing - idle) / 1024.0,
                player.engine->core()->outputSize().width(), player.engine->core()->outputSize().height());
    // Disposing is awaited so the next player starts without this one still running.
    QCoro::waitFor(player.engine->dispose());
  }

  constexpr int kRuns = 7;
  for (const auto& [name, url] :
       {std::pair{"local file, new player", local}, {"loopback HTTP MPEG-TS, new player", remote}}) {
    std::vector<double> samples;
    for (int i = 0; i < kRuns; ++i) {
      Player player = makePlayer(window);
      samples.push_back(openToFirstFrame(player, url));
      QCoro::waitFor(player.engine->dispose());
    }
    report(name, samples);
  }
  {
    Player player = makePlayer(window);
    std::vector<double> samples;
    // Even runs open the loopback stream and odd runs the local file, so every open switches
    // source.
    for (int i = 0; i < kRuns; ++i) samples.push_back(openToFirstFrame(player, i % 2 ? local : remote));
    report("reopen in a running player (zapping)", samples);
    QCoro::waitFor(player.engine->dispose());
  }
  return 0;
}
