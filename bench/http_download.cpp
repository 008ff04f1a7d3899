// The HTTP client alone: bodies of 16 and 128 MiB (or the file given as the
// argument) downloaded from a loopback server into a file and into memory,
// sent with their length, in chunks, and gzip-encoded in chunks (playlist
// text; then 128 MiB of zeros that inflate a thousandfold). Prints time,
// throughput, the client thread's CPU time and the longest UI-thread stall
// of each round (a 1 ms timer watches the loop; beside it the most CPU time
// the thread spent between two ticks, which a busy machine does not add
// to), then a summary that sets
// each body kept in memory beside the same body written to a file: how the
// first round's time grows from the small body to the large one (8 for a
// body of eight times the size is linear; later rounds reuse memory the
// first one touched) and the longest stall of any round.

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

struct Rounds {
  double first = 0;  // seconds
  qint64 longestStallMs = 0;
  double longestBusyMs = 0;
};

// Three rounds of one download.
Rounds measure(HttpClient& client, const QUrl& url, const QTemporaryDir& dir, const std::string& name,
               bool toFile, double mib) {
  Rounds rounds;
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
    if (round == 1) rounds.first = seconds;
    rounds.longestStallMs = std::max(rounds.longestStallMs, probe.longestStallMs());
    rounds.longestBusyMs = std::max(rounds.longestBusyMs, probe.longestBusyMs());
    std::printf(
        "%-11s %-7s round %d: %.3f s, %.0f MiB/s, client thread CPU %.0f ms, peak +%.1f MiB, "
        "longest UI stall %lld ms (busy %.1f ms), %lld bytes\n",
        name.c_str(), toFile ? "file" : "memory", round, seconds, mib / seconds, threadCpuMs() - cpu,
        peakRssMiB() - base, static_cast<long long>(probe.longestStallMs()), probe.longestBusyMs(),
        static_cast<long long>(response.bodyBytes));
    QFile::remove(copy);
  }
  return rounds;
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

  // (case, target) -> the rounds of each size
  std::map<std::pair<std::string, std::string>, std::vector<Rounds>> summary;
  const auto run = [&](const std::string& name, const std::string& served, QByteArray headers, bool chunked,
                       double mib) {
    FileHttpServer server(servesFile(served), std::move(headers), chunked);
    const QUrl url(server.baseUrl() + QStringLiteral("/list.m3u"));
    HttpClient client;
    for (const bool toFile : {true, false})
      summary[{name, toFile ? "file" : "memory"}].push_back(measure(client, url, dir, name, toFile, mib));
  };
  for (const Body& body : bodies) {
    std::printf("HTTP download, %s (%.1f MiB)\n", body.path.c_str(), body.mib);
    run("length", body.path, {}, false, body.mib);
    run("chunked", body.path, {}, true, body.mib);
    // Compressed answers: what counts is what they inflate to.
    const std::string gzip = body.path + ".gz";
    writeGzip(gzip, body.path);
    std::printf("HTTP download, gzip-encoded (%.1f MiB as sent)\n", fileMiB(gzip));
    run("gzip text", gzip, "Content-Encoding: gzip\r\n", true, body.mib);
  }
  const std::string zeros = dir.filePath(QStringLiteral("zeros.gz")).toStdString();
  writeGzip(zeros, {}, 128);
  std::printf("HTTP download, gzip-encoded zeros (%.1f MiB as sent, 128.0 MiB inflated)\n", fileMiB(zeros));
  run("gzip zeros", zeros, "Content-Encoding: gzip\r\n", true, 128.0);

  std::printf("\nSummary: the first round of each size, and the longest UI stall of any round\n");
  for (const auto& [kind, sizes] : summary) {
    qint64 stall = 0;
    double busy = 0;
    for (const Rounds& rounds : sizes) {
      stall = std::max(stall, rounds.longestStallMs);
      busy = std::max(busy, rounds.longestBusyMs);
    }
    std::printf("%-11s %-7s ", kind.first.c_str(), kind.second.c_str());
    if (sizes.size() == 2) {
      std::printf("128 MiB takes %4.1f times as long as 16 MiB (%.3f s / %.3f s), ",
                  sizes[1].first / sizes[0].first, sizes[1].first, sizes[0].first);
    } else {
      std::printf("%.3f s, ", sizes[0].first);
    }
    std::printf("longest UI stall %lld ms (busy %.1f ms)\n", static_cast<long long>(stall), busy);
  }
  return 0;
}
