// The HTTP client alone: bodies of 16 and 128 MiB (or the file given as the
// argument) downloaded from a loopback server into a file and into memory,
// sent with their length and in chunks, then 128 MiB sent gzip-encoded
// (playlist text, and zeros that inflate a thousandfold). Prints time,
// throughput, the client thread's CPU time and the longest UI-thread stall
// of each (a 1 ms timer watches the loop), then how the time grows from the
// small body to the large one: 8 for a body of eight times the size is
// linear.

#include "core/network/http_client.h"
#include "file_http_server.h"
#include "import_bench.h"

#include <QFile>

#include <zlib.h>

#include <map>
#include <vector>

using namespace kelv;
using namespace kelv::bench;

namespace {

struct Body {
  std::string path;
  double mib;
};

// Playlist text cut to exactly `mib` MiB: only the bytes count here.
Body syntheticBody(const QTemporaryDir& dir, const std::string& whole, int mib) {
  const QString path = dir.filePath(QStringLiteral("body-%1.m3u").arg(mib));
  QFile::copy(QString::fromStdString(whole), path);
  QFile file(path);
  if (!file.resize(qint64(mib) << 20)) std::printf("cannot cut %s\n", qPrintable(path));
  warmPageCache(path.toStdString());
  return {path.toStdString(), fileMiB(path.toStdString())};
}

// `source` gzip-compressed into `target`, or `mib` MiB of zeros without a source.
void writeGzip(const std::string& target, const std::string& source, int mib = 0) {
  gzFile out = gzopen(target.c_str(), "wb6");
  if (source.empty()) {
    const std::string zeros(std::size_t(1) << 20, '\0');
    for (int i = 0; i < mib; ++i) gzwrite(out, zeros.data(), static_cast<unsigned>(zeros.size()));
  } else {
    QFile in(QString::fromStdString(source));
    in.open(QIODevice::ReadOnly);
    while (!in.atEnd()) {
      const QByteArray piece = in.read(1 << 20);
      gzwrite(out, piece.constData(), static_cast<unsigned>(piece.size()));
    }
  }
  gzclose(out);
  warmPageCache(target);
}

// Three rounds of one download; the fastest time.
double measure(HttpClient& client, const QUrl& url, const QTemporaryDir& dir, const char* framing,
               bool toFile, double mib) {
  double fastest = 1e9;
  for (int round = 1; round <= 3; ++round) {
    resetPeakRss();
    const double base = currentRssMiB();
    const UiStallProbe probe(1);
    const double cpu = threadCpuMs();
    const Stopwatch watch;
    // A new file each time, as an import's scratch file is: replacing one
    // would time the file system freeing the last copy.
    const QString copy = dir.filePath(QStringLiteral("copy-%1").arg(round));
    const HttpResponse response =
        toFile ? runOnEventLoop(client.download(url, copy)) : runOnEventLoop(client.get(url));
    const double seconds = watch.seconds();
    fastest = std::min(fastest, seconds);
    std::printf(
        "%-14s %-7s round %d: %.3f s, %.0f MiB/s, client thread CPU %.0f ms, peak +%.1f MiB, "
        "longest UI stall %lld ms, %lld bytes\n",
        framing, toFile ? "file" : "memory", round, seconds, mib / seconds, threadCpuMs() - cpu,
        peakRssMiB() - base, static_cast<long long>(probe.longestStallMs()),
        static_cast<long long>(response.bodyBytes));
    QFile::remove(copy);
  }
  return fastest;
}

const auto servesFile = [](std::string path) {
  return [path = std::move(path)](const QString&, const QUrlQuery&) { return QString::fromStdString(path); };
};

}  // namespace

int main(int argc, char** argv) {
  const OffscreenApp app(argc, argv);
  QTemporaryDir dir;
  std::vector<Body> bodies;
  if (argc > 1) {
    bodies.push_back({argv[1], fileMiB(argv[1])});
  } else {
    // About 300 bytes an entry: a little over 128 MiB.
    const std::string whole = dir.filePath(QStringLiteral("whole.m3u")).toStdString();
    writeM3u(whole, 470'000);
    bodies = {syntheticBody(dir, whole, 16), syntheticBody(dir, whole, 128)};
    QFile::remove(QString::fromStdString(whole));
  }

  // framing and target -> the fastest time of each size
  std::map<std::pair<std::string, std::string>, std::vector<double>> best;
  for (const Body& body : bodies) {
    std::printf("HTTP download, %s (%.1f MiB)\n", body.path.c_str(), body.mib);
    for (const bool chunked : {false, true}) {
      FileHttpServer server(servesFile(body.path), QByteArray(), chunked);
      const QUrl url(server.baseUrl() + QStringLiteral("/list.m3u"));
      HttpClient client;
      for (const bool toFile : {true, false}) {
        const char* framing = chunked ? "chunked" : "length";
        best[{framing, toFile ? "file" : "memory"}].push_back(
            measure(client, url, dir, framing, toFile, body.mib));
      }
    }
  }
  for (const auto& [kind, times] : best) {
    if (times.size() == 2) {
      std::printf("%-8s %-7s 128 MiB takes %.1f times as long as 16 MiB (%.3f s / %.3f s)\n",
                  kind.first.c_str(), kind.second.c_str(), times[1] / times[0], times[1], times[0]);
    }
  }

  // Compressed answers: what counts is what they inflate to.
  const std::string text = dir.filePath(QStringLiteral("text.gz")).toStdString();
  const std::string zeros = dir.filePath(QStringLiteral("zeros.gz")).toStdString();
  writeGzip(text, bodies.back().path);
  writeGzip(zeros, {}, 128);
  const std::pair<const char*, std::pair<std::string, double>> compressed[] = {
      {"gzip text", {text, bodies.back().mib}}, {"gzip zeros", {zeros, 128.0}}};
  for (const auto& [name, file] : compressed) {
    std::printf("HTTP download, %s (%.1f MiB as sent, %.1f MiB inflated)\n", name, fileMiB(file.first),
                file.second);
    FileHttpServer server(servesFile(file.first), "Content-Encoding: gzip\r\n", true);
    HttpClient client;
    (void)measure(client, QUrl(server.baseUrl() + QStringLiteral("/list.m3u")), dir, name, false,
                  file.second);
  }
  return 0;
}
