// The HTTP client alone: a 300,000-entry M3U (about 80 MB, or the file given
// as the argument) downloaded from a loopback server into a file and into
// memory, sent with its length and in chunks. Prints time, throughput, the
// client thread's CPU time and the longest UI-thread stall of each.

#include "core/network/http_client.h"
#include "file_http_server.h"
#include "import_bench.h"

using namespace kelv;
using namespace kelv::bench;

int main(int argc, char** argv) {
  const OffscreenApp app(argc, argv);
  QTemporaryDir dir;
  const std::string path = benchM3u(dir, argc > 1 ? argv[1] : "");
  const double mib = fileMiB(path);
  std::printf("HTTP download, %s (%.1f MiB)\n", path.c_str(), mib);

  const auto route = [path](const QString&, const QUrlQuery&) { return QString::fromStdString(path); };
  for (const bool chunked : {false, true}) {
    FileHttpServer server(route, QByteArray(), chunked);
    const QUrl url(server.baseUrl() + QStringLiteral("/list.m3u"));
    HttpClient client;
    for (const bool toFile : {true, false}) {
      for (int round = 1; round <= 3; ++round) {
        resetPeakRss();
        const double base = currentRssMiB();
        UiStallProbe probe;
        const double cpu = threadCpuMs();
        const Stopwatch watch;
        const HttpResponse response =
            toFile ? runOnEventLoop(client.download(url, dir.filePath(QStringLiteral("copy.m3u"))))
                   : runOnEventLoop(client.get(url));
        const double seconds = watch.seconds();
        std::printf(
            "%-8s %-7s round %d: %.3f s, %.0f MiB/s, client thread CPU %.0f ms, peak +%.1f MiB, "
            "longest UI stall %lld ms, %lld bytes\n",
            chunked ? "chunked" : "length", toFile ? "file" : "memory", round, seconds, mib / seconds,
            threadCpuMs() - cpu, peakRssMiB() - base, static_cast<long long>(probe.longestStallMs()),
            static_cast<long long>(response.bodyBytes));
      }
    }
  }
  return 0;
}
