// Time to a committed catalogue, peak memory and the longest UI-thread stall
// while a 300,000-entry M3U playlist (about 80 MB) is imported from a local
// file (or the file given as the first argument).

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
  const std::string path = argc > 1 ? argv[1] : dir.filePath(QStringLiteral("bench.m3u")).toStdString();
  if (argc <= 1) writeM3u(path, 300'000);
  warmPageCache(path);
  std::printf("M3U import, %s (%.1f MiB), %u hardware threads\n", path.c_str(), fileMiB(path),
              std::thread::hardware_concurrency());

  BenchImport bench(dir, PlaylistSourceType::m3uFile, path);
  runRounds("empty catalogue", "replacing the catalogue", [&] {
    const ImportSummary s = runOnEventLoop(bench.service->import(bench.playlist));
    return "live=" + std::to_string(s.live) + " vod=" + std::to_string(s.vod) +
           " series=" + std::to_string(s.series);
  });
  return 0;
}
