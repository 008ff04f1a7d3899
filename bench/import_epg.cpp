// Time to a stored guide, peak memory and the longest UI-thread stall while a
// 670,000-programme XMLTV guide (2,000 channels × 7 days, about 390 MB) is
// downloaded from a loopback server and imported.

#include "bench_support.h"
#include "file_http_server.h"
#include "synthetic_data.h"
#include "ui_stall_probe.h"

#include "core/network/http_client_factory.h"
#include "data/datasources/local/app_database.h"
#include "data/services/playlist_import_service.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <cstdio>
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
  auto db = AppDatabase::open(dir.filePath(QStringLiteral("db")));
  db->db().exec("INSERT INTO playlists (id, name, source_type, url) VALUES ('p1', 'Bench', 'm3uUrl', 'x')");
  PlaylistImportService service(db, HttpClientFactory::create());
  Playlist playlist;
  playlist.id = "p1";
  playlist.sourceType = PlaylistSourceType::m3uUrl;
  playlist.epgUrl = (server.baseUrl() + QStringLiteral("/epg.xml")).toStdString();

  for (int round = 1; round <= 2; ++round) {
    resetPeakRss();
    const double base = currentRssMiB();
    UiStallProbe probe;
    const Stopwatch watch;
    const std::int64_t programmes = runOnEventLoop(service.importEpg(playlist));
    std::printf("round %d (%s): %.3f s, peak +%.1f MiB (peak RSS %.1f MiB), longest UI stall %lld ms, %lld programmes\n",
                round, round == 1 ? "empty guide" : "replacing the guide", watch.seconds(), peakRssMiB() - base,
                peakRssMiB(), static_cast<long long>(probe.longestStallMs()), static_cast<long long>(programmes));
  }
  return 0;
}
