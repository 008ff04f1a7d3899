/*
 * Imports an M3U playlist: a URL source is downloaded into a temporary folder, a file source is
 * read in place, and the first 4096 bytes must carry a playlist marker. Parsing then runs on a
 * worker whose batches pipelinedWrite hands to the database writer, which replaces the playlist's
 * rows in one job. The worker fills an M3uTally that the writer and the final log read only once
 * parsing has ended. Every failure passes through failWith, which adds elapsed time, failure kind
 * and detail to the diagnostic record, logs it, and rethrows.
 */
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/network/http_client.h"
#include "core/network/http_client_factory.h"
#include "core/utils/utc_clock.h"
#include "data/data_log.h"
#include "data/datasources/local/app_database.h"
#include "data/parsers/m3u_parser.h"
#include "data/parsers/stream_url.h"
#include "data/services/bulk_write.h"
#include "data/services/catalogue_writer.h"
#include "data/services/error_text.h"
#include "data/services/import_diagnostics.h"
#include "data/services/import_scratch.h"
#include "data/services/m3u_catalogue_builder.h"
#include "data/services/m3u_head.h"
#include "data/services/playlist_import_service.h"
#include "data/services/progress_relay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>

namespace kelv {

namespace {

// Thrown through `fail`: already logged with the record.
[[noreturn]] void failWith(ImportDiagnostics& record, const QElapsedTimer& stopwatch,
                           std::exception_ptr failure) {
  // The AppFailure view only feeds the record; the exception_ptr given is what leaves, unchanged.
  const AppFailure& f = ErrorMapping::failureOf(failure);
  record.set("elapsedMs", static_cast<std::int64_t>(stopwatch.elapsed()));
  record.set("failure", failureKindName(f.kind()));
  record.set("detail", f.detail() ? std::optional<std::string>(f.detail()->toStdString()) : std::nullopt);
  AppLogger::instance().error(lcImport(), QStringLiteral("m3u import failed: ") + record.fmt());
  std::rethrow_exception(failure);
}

// Builds the Failure from the arguments, so a call reads failWith<ParseFailure>(record, stopwatch,
// reason, text).
template <class Failure, class... Args>
[[noreturn]] void failWith(ImportDiagnostics& record, const QElapsedTimer& stopwatch, Args&&... args) {
  failWith(record, stopwatch, std::make_exception_ptr(Failure(std::forward<Args>(args)...)));
}

// Only the host enters the record, never path or query; a URL that fails strict parsing, or has no
// host such as a bare file path, gives nullopt.
std::optional<std::string> hostOf(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  const QUrl parsed(QString::fromStdString(*url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return std::nullopt;
  return parsed.host().toStdString();
}

// White-space runs as one blank, trimmed, at most 60 characters.
QString printable(const std::string& text) {
  // No ellipsis is passed, so a cut text ends without a marker.
  return M3uHead::firstCharacters(QString::fromStdString(text).simplified(), 60);
}

// A file shorter than the head gives all its bytes.
QByteArray readHead(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot open playlist file: " + file.errorString().toStdString());
  }
  return file.read(M3uHead::kBytes);
}

// A playlist from the network names only network resources: a file: stream
// or template there would have the player read local files on a server's
// word. False when the entry must go; local attribute values are dropped.
bool keepNetworkOnly(M3uEntry& entry) {
  // A local stream URL drops the whole entry; a local attribute value drops only that attribute
  // and the entry stays.
  if (StreamUrl::isLocalFile(entry.url)) return false;
  std::erase_if(entry.attributes, [](const auto& pair) { return StreamUrl::isLocalFile(pair.second); });
  return true;
}

// What the parsing worker learns besides the rows.
struct M3uTally {
  // Counts kept entries only; local drops go to skipped with the parser's own skips.
  std::int64_t entries = 0;
  std::int64_t skipped = 0;
  std::optional<std::string> epgUrl;
  std::int64_t live = 0;
  std::int64_t movies = 0;
  std::int64_t series = 0;
  std::int64_t episodes = 0;
  std::int64_t categories = 0;
};

}  // namespace

QCoro::Task<void> PlaylistImportService::downloadToFile(const Playlist& playlist, QString target,
                                                        ImportDiagnostics& record,
                                                        const QElapsedTimer& stopwatch) {
  // Truncate makes a reused path start empty.
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    failWith<StorageFailure>(record, stopwatch,
                             QStringLiteral("cannot create playlist file: ") + file.errorString());
  }
  HttpOptions options;
  if (playlist.userAgent)
    options.headers.append({"user-agent", QByteArray::fromStdString(*playlist.userAgent)});
  options.receiveTimeout = limits_.receiveTimeout;
  options.retrySilence = false;
  options.deadline = limits_.playlistDeadline;
  options.maxStreamBytes = limits_.maxBytes;
  // A non-success answer returns normally, so its status and headers reach the record before the
  // status check fails it.
  options.acceptAnyStatus = true;
  options.cancelToken = stop_->requests();

  std::int64_t bytes = 0;
  HttpBodySink sink;
  // Only 200 and 206 answers are taken as bodies to store.
  sink.onHead = [](const HttpResponse& head) { return head.status == 200 || head.status == 206; };
  sink.onChunk = [&](QByteArrayView chunk) {
    if (file.write(chunk.data(), chunk.size()) != chunk.size()) {
      // Thrown inside the stream, this ends the request and is caught below with any other request
      // error.
      throw StorageFailure(QStringLiteral("cannot write playlist file: ") + file.errorString());
    }
    // Counts bytes written to the file, not bytes received.
    bytes += chunk.size();
    return true;
  };

  HttpResponse response;
  std::exception_ptr error;
  try {
    response = co_await http_->getStream(QUrl(QString::fromStdString(playlist.url.value_or(std::string()))),
                                         std::move(sink), options);
  } catch (...) {
    error = std::current_exception();
  }
  // Closed before any failure path, so the handle is released before the folder can go.
  file.close();
  if (error) {
    // Aborted by the stop, or cut when its file went: nothing failed.
    stop_->throwIfStopped();
    // Kept on failure to show how far the download came.
    if (bytes > 0) record.set("bytes", bytes);
    try {
      // Rethrown only to test its type: a size overflow becomes a ParseFailure naming the limit,
      // e.g. "playlist larger than 1073741824 bytes;" with the default limit; any other falls
      // through the empty catch to mapError.
      std::rethrow_exception(error);
    } catch (const BodyTooLargeError& e) {
      failWith<ParseFailure>(record, stopwatch, ParseReason::generic,
                             QStringLiteral("playlist larger than %1 bytes; ").arg(e.limit()) + record.fmt());
    } catch (...) {
    }
    failWith(record, stopwatch, HttpClientFactory::mapError(error));
  }

  auto header = [&](QByteArrayView name) -> std::optional<std::string> {
    if (auto value = response.header(name)) return value->toStdString();
    return std::nullopt;
  };
  record.set("status", response.status);
  record.set("contentType", header("content-type"));
  record.set("contentLength", header("content-length"));
  record.set("contentDisposition", header("content-disposition"));
  if (response.redirects > 0) {
    record.set("redirects", response.redirects);
    record.set("finalUrl", AppLogger::sanitize(response.url.toString()));
  }
  // A 404 ends here through mapHttpStatus, its headers already recorded.
  if (response.status != 200 && response.status != 206) {
    failWith(record, stopwatch, HttpClientFactory::mapHttpStatus(response.status));
  }
  record.set("bytes", bytes);
  // A 200 with an empty body fails as emptyBody, e.g. "HTTP 200 with 0 bytes; ".
  if (bytes == 0) {
    failWith<ParseFailure>(record, stopwatch, ParseReason::emptyBody,
                           QStringLiteral("HTTP %1 with 0 bytes; ").arg(response.status) + record.fmt());
  }
}

QCoro::Task<ImportSummary> PlaylistImportService::importM3u(Playlist playlist,
                                                            const ImportProgressCallback& onProgress) {
  const ProgressRelay progress(onProgress);
  progress.report({ImportStage::downloading, std::nullopt});
  QElapsedTimer stopwatch;
  stopwatch.start();
  ImportDiagnostics record;
  record.set("host", hostOf(playlist.url));

  // Removed with everything in it when the import ends, however it ends.
  std::optional<QTemporaryDir> folder;
  // The claim hands the folder to the stop so cancelAll can remove it; declared after the folder,
  // it is destroyed first.
  std::optional<ImportStop::Claim> claim;
  QString path;
  if (playlist.sourceType != PlaylistSourceType::m3uFile) {
    folder.emplace(ImportScratch::folderTemplate(temporaryRoot(), ImportScratch::kPlaylistPrefix));
    if (!folder->isValid()) throw std::runtime_error("cannot create the temporary import folder");
    claim.emplace(*stop_, folder->path());
    path = folder->filePath(QStringLiteral("playlist.m3u"));
    co_await downloadToFile(playlist, path, record, stopwatch);
  } else {
    // For a file source the url field holds the local path.
    path = QString::fromStdString(playlist.url.value_or(std::string()));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
      failWith<NotFoundFailure>(record, stopwatch, QStringLiteral("local playlist file missing"));
    }
    record.set("bytes", static_cast<std::int64_t>(info.size()));
  }

  // The stop took the downloaded file with its folder.
  stop_->throwIfStopped();
  const QByteArray headBytes = readHead(path);
  const std::string head = M3uParser::decodeBytes(std::string_view(headBytes.constData(), headBytes.size()));
  // A head starting with an HTML page fails here as notPlaylist, its first 60 characters quoted in
  // the detail.
  if (!M3uHead::looksLikePlaylist(head)) {
    failWith<ParseFailure>(record, stopwatch, ParseReason::notPlaylist,
                           QStringLiteral("no #EXTM3U/#EXTINF marker; starts with \"") + printable(head) +
                               QStringLiteral("\"; ") + record.fmt());
  }

  progress.report({ImportStage::parsing, std::nullopt});
  M3uTally tally;
  bool written = false;
  try {
    // Copied for the worker thread; only the tally is shared by reference, and it is read after
    // the worker has finished.
    const std::string playlistId = playlist.id;
    const std::filesystem::path file = path.toStdString();
    const UtcTime now = utcNow();
    const bool downloaded = folder.has_value();
    auto produce = [&tally, playlistId, file, now, downloaded](BulkPipe<CatalogueBatch>& pipe) {
      const ScratchFile scratch(file, downloaded);
      M3uCatalogueBuilder builder(playlistId, now, [&pipe](CatalogueBatch&& batch) {
        // A refused push means the writer side has closed; throwing unwinds the parser at once
        // instead of parsing on.
        if (!pipe.push(std::move(batch))) throw PipeClosed();
      });
      std::int64_t localSkipped = 0;
      const M3uParseResult result = M3uParser::parseFile(file, [&](M3uEntry&& entry) {
        // Only downloaded playlists are filtered: a user's own file may name local files.
        if (downloaded && !keepNetworkOnly(entry)) {
          ++localSkipped;
          return;
        }
        ++tally.entries;
        builder.add(entry);
      });
      // Emits seasons, categories and the last partial batch, so the counts read after it are
      // final.
      builder.finish();
      tally.skipped = result.skipped + localSkipped;
      tally.epgUrl = result.epgUrl;
      tally.live = builder.liveCount();
      tally.movies = builder.movieCount();
      tally.series = builder.seriesCount();
      tally.episodes = builder.episodeCount();
      tally.categories = builder.categoryCount();
    };
    auto consume = [&tally, &progress, playlistId](SQLite::Database& conn, BulkPipe<CatalogueBatch>& pipe) {
      auto first = pipe.pop();
      // No entries: nothing is written, the caller reports it.
      if (!first) return false;
      progress.post({ImportStage::savingChannels, std::nullopt});
      CatalogueWriter writer(conn, playlistId);
      // The old rows are deleted only once new rows exist, in the same write job as their
      // replacements.
      writer.clearPlaylistContent(ChoiceKeeping::byItem);
      first->writeTo(writer);
      // Frees the first batch before the loop holds the next.
      first.reset();
      while (auto batch = pipe.pop()) batch->writeTo(writer);
      writer.finish();
      // The worker has finished: the tally is complete.
      writer.updatePlaylistCounts(tally.live, tally.movies, tally.series, tally.epgUrl);
      return true;
    };
    auto write = pipelinedWrite<CatalogueBatch>(*db_, std::move(produce), std::move(consume), stop_);
    written = co_await std::move(write);
  } catch (const ProducerError& e) {
    failWith<ParseFailure>(record, stopwatch, ParseReason::parserError,
                           ErrorText::typeAndText(e.cause()) + QStringLiteral("; ") + record.fmt());
  } catch (const AppFailure&) {
    throw;
  } catch (const ImportStop::Stopped&) {
    throw;
  } catch (...) {
    const QString text = ErrorText::typeAndText(std::current_exception());
    failWith<StorageFailure>(
        record, stopwatch,
        QStringLiteral("import write failed: ") + text + QStringLiteral("; ") + record.fmt());
  }

  // Recorded before the noEntries check so the failure's record shows them, e.g. entries=0
  // skipped=12 when every entry named a local file.
  record.set("entries", tally.entries);
  record.set("skipped", tally.skipped);
  if (!written) failWith<ParseFailure>(record, stopwatch, ParseReason::noEntries, record.fmt());
  AppLogger::instance().info(
      lcImport(), QStringLiteral("m3u classified: live=%1 vod=%2 series=%3 episodes=%4 categories=%5")
                      .arg(tally.live)
                      .arg(tally.movies)
                      .arg(tally.series)
                      .arg(tally.episodes)
                      .arg(tally.categories));
  record.set("elapsedMs", static_cast<std::int64_t>(stopwatch.elapsed()));
  AppLogger::instance().info(lcImport(), QStringLiteral("m3u import ok: ") + record.fmt());
  progress.report({ImportStage::done, std::nullopt});
  // Episodes and categories only reach the log; the summary carries live, movies, series and
  // skipped.
  co_return ImportSummary{tally.live, tally.movies, tally.series, tally.skipped, {}};
}

}  // namespace kelv
