// Time to a committed catalogue, peak memory and the longest UI-thread stall
// while a 300,000-entry M3U playlist (about 80 MB) is imported from a local
// file (or the file given as the last argument). With --loopback it is
// downloaded from a loopback server first, with --chunked sent in chunks
// without a length.

#include "file_http_server.h"
#include "import_bench.h"
#include "synthetic_data.h"

#include <cstring>
#include <thread>

using namespace kelv;
using namespace kelv::bench;

int main(int argc, char** argv) {
  const OffscreenApp app(argc, argv);
  QTemporaryDir dir;
  bool loopback = false;
  bool chunked = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--loopback") == 0) {
      loopback = true;
    } else if (std::strcmp(argv[i], "--chunked") == 0) {
      loopback = chunked = true;
    } else {
      path = argv[i];
    }
  }
  path = benchM3u(dir, path);
  std::printf("M3U import, %s (%.1f MiB)%s, %u hardware threads\n", path.c_str(), fileMiB(path),
              !loopback ? ""
              : chunked ? " over loopback, chunked"
                        : " over loopback",
              std::thread::hardware_concurrency());

  std::unique_ptr<FileHttpServer> server;
  if (loopback) {
    server = std::make_unique<FileHttpServer>(
        [path](const QString&, const QUrlQuery&) { return QString::fromStdString(path); }, QByteArray(),
        chunked);
  }
  BenchImport bench(dir, loopback ? PlaylistSourceType::m3uUrl : PlaylistSourceType::m3uFile,
                    loopback ? (server->baseUrl() + QStringLiteral("/list.m3u")).toStdString() : path);
  runRounds("empty catalogue", "replacing the catalogue", [&] {
    const ImportSummary s = runOnEventLoop(bench.service->import(bench.playlist));
    return "live=" + std::to_string(s.live) + " vod=" + std::to_string(s.vod) +
           " series=" + std::to_string(s.series);
  });
  return 0;
}
