/*
 * Holds the entry point of every import and the machinery the kinds share. import() repairs
 * catalogue tables found damaged, dispatches by source type through importFrom, then fetches again
 * the panel episodes a repair lost; if the import itself runs into damage, it repairs and tries a
 * second and last time. Every import shares the database, HTTP client, path service, download
 * limits and one ImportStop: cancelAll stops it, requests carrying its token abort, and
 * endIfStopped turns any later failure into CancelledFailure. Failures leave import() as
 * AppFailure, mapped by HttpClientFactory when they are not one already.
 */
#include "data/services/playlist_import_service.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client_factory.h"
#include "core/platform/platform_providers.h"
#include "core/utils/text_normalizer.h"
#include "data/data_log.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/catalogue_repair.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/lost_episodes.h"
#include "data/services/catalogue_writer.h"
#include "data/services/error_text.h"
#include "data/services/progress_relay.h"

#include <QDir>

#include <SQLiteCpp/Exception.h>

#include <algorithm>

namespace kelv {

// Only the byte limit is set; the silence timeout and both deadlines keep their defaults of 30
// seconds, 2 minutes and 5 minutes.
PlaylistImportService::PlaylistImportService(std::shared_ptr<AppDatabase> db,
                                             std::shared_ptr<HttpClient> http,
                                             std::shared_ptr<platform::PathService> paths,
                                             std::int64_t maxDownloadBytes)
    : PlaylistImportService(std::move(db), std::move(http), std::move(paths),
                            DownloadLimits{.maxBytes = maxDownloadBytes}) {}

PlaylistImportService::PlaylistImportService(std::shared_ptr<AppDatabase> db,
                                             std::shared_ptr<HttpClient> http,
                                             std::shared_ptr<platform::PathService> paths,
                                             DownloadLimits limits)
    : db_(std::move(db)), http_(std::move(http)), paths_(std::move(paths)), limits_(limits) {}

PlaylistImportService::~PlaylistImportService() = default;

// Without a path service the system's temporary directory is used.
QString PlaylistImportService::temporaryRoot() const {
  return paths_ ? paths_->temporaryDirectory() : QDir::tempPath();
}

void PlaylistImportService::endIfStopped(const QString& what) const {
  // Called after a failure: it returns normally unless cancelAll ran, so the real error is then
  // reported.
  if (!stop_->stopped()) return;
  // Whatever it failed with, the stop ended it: not a failure to tell.
  AppLogger::instance().info(lcImport(), what + QStringLiteral(" stopped: the app is quitting"));
  throw CancelledFailure(QStringLiteral("the app is quitting"));
}

XtreamApi::Limits PlaylistImportService::panelLimits() const {
  XtreamApi::Limits limits;
  // No panel answer is bigger than any download may be.
  limits.maxJsonBytes = std::min<qint64>(limits.maxJsonBytes, limits_.maxBytes);
  limits.maxGuideBytes = std::min<qint64>(limits.maxGuideBytes, limits_.maxBytes);
  limits.deadline = limits_.playlistDeadline;
  limits.guideDeadline = limits_.guideDeadline;
  limits.silence = limits_.receiveTimeout;
  // Panel requests share the stop's token, so cancelAll aborts them too.
  limits.stop = stop_->requests();
  return limits;
}

QCoro::Task<void> PlaylistImportService::repairCatalogue() {
  auto find = db_->read([](SQLite::Database& conn) {
    DamagedTables damaged = CatalogueRepair::findDamaged(conn);
    damaged.lostRows = CatalogueRepair::countLost(conn, damaged.catalogue);
    return damaged;
  });
  DamagedTables damaged = co_await std::move(find);
  // Repair runs only when a catalogue table is damaged; user tables alone are just noted.
  const bool remade = !damaged.catalogue.empty();
  if (remade) {
    // Committed before the download: what it kept outlasts a refresh that fails.
    auto job = [damaged](SQLite::Database& conn) { CatalogueRepair::remake(conn, damaged); };
    auto remake = db_->write(std::move(job));
    co_await std::move(remake);
    // Taken before the clearing below, which empties both fields it reads.
    const bool nothingLost = damaged.lostRows == 0 && damaged.user.empty();
    // The remade tables and their lost count no longer describe damage; what remains is the user's
    // tables.
    damaged.catalogue.clear();
    damaged.lostRows.reset();
    // Damage only in what is made again from the rows (an index), all of
    // them read: there is nothing left to tell.
    if (nothingLost) {
      DatabaseHealth::instance().mended();
      emit DatabaseHealth::instance().catalogueRemade();
      co_return;
    }
  }
  // What stays damaged is the user's own: the import leaves those tables alone.
  DatabaseHealth::instance().setDamagedTables(std::move(damaged));
  // Pages show what is left while the download runs, not the rows it lost.
  if (remade) emit DatabaseHealth::instance().catalogueRemade();
}

QCoro::Task<void> PlaylistImportService::fetchLostEpisodes(Playlist playlist,
                                                           std::optional<std::string> password) {
  // Only panel playlists have series details to fetch again, and they need the password.
  if (playlist.sourceType != PlaylistSourceType::xtream || !password) co_return;
  // A damaged table of the user's is neither read nor written by an import.
  if (DatabaseHealth::instance().unreadableTables().contains("settings")) co_return;
  std::vector<std::string> series;
  try {
    auto read =
        db_->read([id = playlist.id](SQLite::Database& conn) { return LostEpisodes::read(conn, id); });
    series = co_await std::move(read);
  } catch (const SQLite::Exception& e) {
    // Settings that cannot be read keep no note: the series pages fetch them.
    if (!DatabaseHealth::isDamage(e)) throw;
    co_return;
  }
  // Nothing lost: no fetch and no write.
  if (series.empty()) co_return;
  std::vector<std::string> left;
  for (const std::string& id : series) {
    try {
      auto fetch = importSeriesDetail(playlist, *password, id);
      co_await std::move(fetch);
    } catch (...) {
      // A stop ends the loop as a stop; any other failure keeps the series for later.
      stop_->throwIfStopped();
      // Asked for again by the next refresh; the refresh itself stands.
      AppLogger::instance().warning(lcImport(), QStringLiteral("lost episodes not fetched again"),
                                    std::current_exception());
      left.push_back(id);
    }
  }
  // Stores the series that failed, an empty list when every fetch succeeded.
  auto keep =
      db_->write([id = playlist.id, left](SQLite::Database& conn) { LostEpisodes::store(conn, id, left); });
  co_await std::move(keep);
}

QCoro::Task<ImportSummary> PlaylistImportService::importFrom(Playlist playlist,
                                                             std::optional<std::string> password,
                                                             const ImportProgressCallback& onProgress) {
  switch (playlist.sourceType) {
    case PlaylistSourceType::xtream:
      co_return co_await importXtream(std::move(playlist), std::move(password), onProgress);
    case PlaylistSourceType::m3uUrl:
    case PlaylistSourceType::m3uFile:
      co_return co_await importM3u(std::move(playlist), onProgress);
    case PlaylistSourceType::directStream:
      co_return co_await importDirectStream(std::move(playlist), onProgress);
  }
  // Reached only by a source type outside the four listed.
  throw ValidationFailure(QStringLiteral("Unsupported playlist source."));
}

QCoro::Task<ImportSummary> PlaylistImportService::import(Playlist playlist,
                                                         std::optional<std::string> password,
                                                         ImportProgressCallback onProgress) {
  std::exception_ptr error;
  // A refresh rebuilds the catalogue tables the file's damage took: before
  // the write when damage is known, and once more when the write met it
  // first (that write can go no further).
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool damagedBefore = DatabaseHealth::instance().damaged();
    error = nullptr;
    try {
      if (damagedBefore) co_await repairCatalogue();
      auto imported = importFrom(playlist, password, onProgress);
      ImportSummary summary = co_await std::move(imported);
      auto fetched = fetchLostEpisodes(playlist, password);
      co_await std::move(fetched);
      co_return summary;
    } catch (...) {
      error = std::current_exception();
    }
    // Retry only when this attempt started clean and ended with the file damaged, and no stop
    // came.
    if (stop_->stopped() || damagedBefore || !DatabaseHealth::instance().damaged()) break;
  }
  // After a stop, whatever error came is replaced by CancelledFailure.
  endIfStopped(QStringLiteral("playlist import"));
  // Reported directly, not through a ProgressRelay.
  if (onProgress) onProgress({ImportStage::failed, std::nullopt});
  try {
    // Rethrown to sort it: an AppFailure is logged with kind and detail and left as is; any other
    // is logged, then mapped below.
    std::rethrow_exception(error);
  } catch (const AppFailure& failure) {
    AppLogger::instance().error(lcImport(), QStringLiteral("playlist import failed: kind=") +
                                                failureKindName(failure.kind()) + QStringLiteral(" detail=") +
                                                failure.detail().value_or(QStringLiteral("null")));
    throw;
  } catch (const std::exception& e) {
    AppLogger::instance().error(lcImport(),
                                QStringLiteral("playlist import failed: ") + ErrorText::typeName(error), e);
  } catch (...) {
    AppLogger::instance().error(lcImport(), QStringLiteral("playlist import failed: unknown"));
  }
  std::rethrow_exception(HttpClientFactory::mapError(error));
}

QCoro::Task<ImportSummary> PlaylistImportService::importDirectStream(
    Playlist playlist, const ImportProgressCallback& onProgress) {
  const ProgressRelay progress(onProgress);
  progress.report({ImportStage::savingChannels, std::nullopt});
  // Checked before the write so that the previous channel stays.
  if (!playlist.url || playlist.url->empty()) {
    throw ValidationFailure(QStringLiteral("Missing stream URL."),
                            QStringLiteral("direct stream without URL"));
  }
  // Captured by copy for the writer thread.
  auto job = [playlist](SQLite::Database& conn) {
    static const std::string kCategory = "Direct Streams";
    CatalogueWriter writer(conn, playlist.id);
    writer.clearPlaylistContent();
    Channel channel;
    // One channel per direct playlist: playlist "p7" gives "p7:direct:1".
    channel.id = playlist.id + ":direct:1";
    channel.playlistId = playlist.id;
    channel.name = playlist.name;
    channel.streamUrl = *playlist.url;
    // Same "g:" plus normalized name form as the M3U group categories.
    channel.categoryId = "g:" + TextNormalizer::normalize(kCategory);
    channel.categoryName = kCategory;
    channel.userAgent = playlist.userAgent;
    writer.insertChannel(channel, TextNormalizer::normalize(channel.name));
    writer.insertCategory(*channel.categoryId, kCategory, CategoryKind::live, 0);
    writer.finish();
    // One live channel, no movies or series, no guide address.
    writer.updatePlaylistCounts(1, 0, 0, std::nullopt);
  };
  auto write = db_->write(std::move(job));
  co_await std::move(write);
  progress.report({ImportStage::done, std::nullopt});
  co_return ImportSummary{1, 0, 0, 0, {}};
}

}  // namespace kelv
