#pragma once

#include "data/datasources/remote/xtream_api.h"
#include "data/services/guide_import_result.h"
#include "data/services/import_progress.h"
#include "data/services/import_stop.h"
#include "data/services/import_summary.h"
#include "domain/entities/playlist.h"
#include "domain/entities/vod.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QElapsedTimer;

namespace kelv {

namespace platform {
class PathService;
}

class AppDatabase;
class HttpClient;
class ImportDiagnostics;
struct GuideRefresh;

// Turns a playlist source into catalogue rows. Network work is awaited on the
// UI thread; parsing runs on a worker fed from the downloaded file, and each
// import's rows go to the writer thread as one bulk job (one transaction), so
// the window never waits for the catalogue write and two imports never
// interleave. A failure leaves the previous catalogue as it was.
class PlaylistImportService {
 public:
  // Downloads bigger than this fail; real catalogues and guides stay well below.
  static constexpr std::int64_t kMaxDownloadBytes = std::int64_t(1) << 30;

  // Bounds on what a playlist or guide server can make an import hold or wait for.
  struct DownloadLimits {
    std::int64_t maxBytes = kMaxDownloadBytes;
    // A download that sends no byte for this long fails, however long its
    // deadline, and is not asked again: an address that accepts and never
    // answers is given up soon.
    std::chrono::milliseconds receiveTimeout{std::chrono::seconds(30)};
    // Whole downloads, tries included (panel guides too).
    std::chrono::milliseconds playlistDeadline{std::chrono::minutes(2)};
    std::chrono::milliseconds guideDeadline{std::chrono::minutes(5)};
  };

  // Downloads go into a folder under `paths`' temporary directory (the
  // system's without one).
  PlaylistImportService(std::shared_ptr<AppDatabase> db, std::shared_ptr<HttpClient> http,
                        std::shared_ptr<platform::PathService> paths,
                        std::int64_t maxDownloadBytes = kMaxDownloadBytes);
  PlaylistImportService(std::shared_ptr<AppDatabase> db, std::shared_ptr<HttpClient> http,
                        std::shared_ptr<platform::PathService> paths, DownloadLimits limits);
  ~PlaylistImportService();
  PlaylistImportService(const PlaylistImportService&) = delete;
  PlaylistImportService& operator=(const PlaylistImportService&) = delete;

  // Replaces everything the playlist contributed to the catalogue. Reports
  // progress through `onProgress` (on the calling thread) and fails with an
  // AppFailure. In a damaged file, the catalogue tables found damaged are
  // made again first, for the import to fill.
  QCoro::Task<ImportSummary> import(Playlist playlist, std::optional<std::string> password = std::nullopt,
                                    ImportProgressCallback onProgress = {});

  // Fetches and stores one panel series' seasons and episodes.
  QCoro::Task<std::pair<std::vector<Season>, std::vector<Episode>>> importSeriesDetail(Playlist playlist,
                                                                                       std::string password,
                                                                                       std::string seriesId);

  // Replaces the playlist's guide with the programmes of every guide address
  // it names (comma-separated; plain or gzip). Each guide is stored as soon
  // as it has arrived, whatever the others still do. A guide that cannot be
  // read keeps its programmes and is named in the result; the refresh fails
  // only when none can be read. `stored` is 0 when the playlist has no guide or
  // the guides hold no programme.
  QCoro::Task<GuideImportResult> importEpg(Playlist playlist,
                                           std::optional<std::string> password = std::nullopt);

  // On quit: the requests of imports running are aborted, imports running
  // or to come write nothing more and end as cancelled (CancelledFailure),
  // and their download folders go.
  void cancelAll() { stop_->stop(); }

 private:
  // Throws CancelledFailure, logged as what it is, once `cancelAll` has run.
  void endIfStopped(const QString& what) const;
  QCoro::Task<ImportSummary> importFrom(Playlist playlist, std::optional<std::string> password,
                                        const ImportProgressCallback& onProgress);
  // Makes the catalogue tables SQLite finds damaged again, empty, and notes
  // the user's tables it finds damaged, which the import then leaves alone.
  QCoro::Task<void> repairCatalogue();
  // Fetches again the panel series' episodes a repair could not read.
  QCoro::Task<void> fetchLostEpisodes(Playlist playlist, std::optional<std::string> password);
  QCoro::Task<ImportSummary> importXtream(Playlist playlist, std::optional<std::string> password,
                                          const ImportProgressCallback& onProgress);
  QCoro::Task<ImportSummary> importM3u(Playlist playlist, const ImportProgressCallback& onProgress);
  QCoro::Task<ImportSummary> importDirectStream(Playlist playlist, const ImportProgressCallback& onProgress);
  QCoro::Task<void> downloadToFile(const Playlist& playlist, QString target, ImportDiagnostics& record,
                                   const QElapsedTimer& stopwatch);
  QCoro::Task<GuideImportResult> importGuides(Playlist playlist, std::optional<std::string> password);
  QCoro::Task<QString> downloadGuide(std::string url, QString target);
  [[nodiscard]] QString temporaryRoot() const;
  // A panel's requests end as a playlist download's do.
  [[nodiscard]] XtreamApi::Limits panelLimits() const;
  // The guides of one refresh: each downloaded, then stored, by whichever
  // worker took it.
  struct GuideFetch {
    std::vector<std::string> urls;
    std::vector<QString> paths;
    std::vector<std::exception_ptr> errors;      // the download failed
    std::vector<bool> arrived;                   // downloaded, handed to the parser
    std::vector<std::exception_ptr> unreadable;  // arrived, but not a guide
    std::exception_ptr fatal;                    // storing failed for another reason
    std::shared_ptr<GuideRefresh> refresh;
    std::size_t next = 0;
  };
  static constexpr std::size_t kParallelGuides = 3;
  QCoro::Task<void> fetchGuides(std::shared_ptr<GuideFetch> fetch);
  QCoro::Task<void> storeGuide(std::shared_ptr<GuideRefresh> refresh, std::filesystem::path file);

  std::shared_ptr<AppDatabase> db_;
  std::shared_ptr<HttpClient> http_;
  std::shared_ptr<platform::PathService> paths_;
  DownloadLimits limits_;
  std::shared_ptr<ImportStop> stop_ = std::make_shared<ImportStop>();
};

}  // namespace kelv
