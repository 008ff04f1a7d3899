// Time to a stored guide, peak memory and the longest UI-thread stall while a
// 670,000-programme XMLTV guide (2,000 channels × 7 days, about 390 MB) is
// downloaded from a loopback server and imported.

#include "file_http_server.h"
#include "import_bench.h"
#include "synthetic_data.h"

#include <QGuiApplication>

#include <thread>

using namespace kelv;
using namespace kelv::bench;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string path = argc > 1 ? argv[1] : dir.filePath(QStringLiteral("guide.xml")).toStdString();
  if (argc <= 1) writeXmltv(path, 2000, 7);
  warmPageCache(path);
  std::printf("Guide import, %s (%.1f MiB), %u hardware threads\n", path.c_str(), fileMiB(path),
              std::thread::hardware_concurrency());

  FileHttpServer server([path](const QString&, const QUrlQuery&) { return QString::fromStdString(path); });
  BenchImport bench(dir, PlaylistSourceType::m3uUrl, "http://127.0.0.1/unused.m3u");
  bench.playlist.epgUrl = (server.baseUrl() + QStringLiteral("/epg.xml")).toStdString();
  runRounds("empty guide", "replacing the guide", [&] {
    return std::to_string(runOnEventLoop(bench.service->importEpg(bench.playlist)).stored) + " programmes";
  });
  return 0;
}
