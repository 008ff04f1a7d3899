// Time to a committed catalogue, peak memory and the longest UI-thread stall
// while a 300,000-entry M3U playlist (about 90 MB) is imported from a local
// file (or the file given as the first argument).

#include "bench_support.h"
#include "synthetic_data.h"
#include "ui_stall_probe.h"

#include "core/network/http_client_factory.h"
#include "data/datasources/local/app_database.h"
#include "data/services/playlist_import_service.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <thread>

using namespace kelv;
using namespace kelv::bench;

namespace {

void seedPlaylist(AppDatabase& db, const std::string& path) {
  SQLite::Statement s(db.db(), "INSERT INTO playlists (id, name, source_type, url) VALUES ('p1', 'Bench', 'm3uFile', ?)");
  s.bind(1, path);
  s.exec();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string path = argc > 1 ? argv[1] : dir.filePath(QStringLiteral("bench.m3u")).toStdString();
  if (argc <= 1) writeM3u(path, 300'000);
  warmPageCache(path);
  std::printf("M3U import, %s (%.1f MiB), %u hardware threads\n", path.c_str(), fileMiB(path),
              std::thread::hardware_concurrency());

  auto db = AppDatabase::open(dir.filePath(QStringLiteral("db")));
  seedPlaylist(*db, path);
  PlaylistImportService service(db, HttpClientFactory::create());
  Playlist playlist;
  playlist.id = "p1";
  playlist.name = "Bench";
  playlist.sourceType = PlaylistSourceType::m3uFile;
  playlist.url = path;

  for (int round = 1; round <= 2; ++round) {
    resetPeakRss();
    const double base = currentRssMiB();
    UiStallProbe probe;
    const Stopwatch watch;
    const ImportSummary summary = runOnEventLoop(service.import(playlist));
    const double seconds = watch.seconds();
    std::printf("round %d (%s): %.3f s, peak +%.1f MiB (peak RSS %.1f MiB), longest UI stall %lld ms, "
                "live=%lld vod=%lld series=%lld skipped=%lld\n",
                round, round == 1 ? "empty catalogue" : "replacing the catalogue", seconds, peakRssMiB() - base,
                peakRssMiB(), static_cast<long long>(probe.longestStallMs()), static_cast<long long>(summary.live),
                static_cast<long long>(summary.vod), static_cast<long long>(summary.series),
                static_cast<long long>(summary.skipped));
  }
  return 0;
}
