#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/network/http_client.h"
#include "core/network/http_client_factory.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/utc_clock.h"
#include "data/data_log.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/remote/xtream_api.h"
#include "data/datasources/remote/xtream_url_builder.h"
#include "data/parsers/guide_file.h"
#include "data/parsers/guide_url_list.h"
#include "data/repositories/row_mappers.h"
#include "data/services/bulk_write.h"
#include "data/services/error_text.h"
#include "data/services/import_scratch.h"
#include "data/services/playlist_import_service.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <unordered_set>

namespace kelv {

namespace {

struct GuideRow {
  EpgProgram program;
  std::string norm;
};
using GuideBatch = std::vector<GuideRow>;
constexpr std::size_t kGuideBatch = 4000;

// Rows of one guide source (one of the playlist's guide addresses). A source
// that breaks off partway loses the rows it delivered; the others stay.
struct GuideChunk {
  std::size_t source = 0;
  GuideBatch rows;
  bool complete = false;
  std::exception_ptr failure;
};

struct SourceFailure {
  std::size_t source = 0;
  std::exception_ptr error;
};

// Parses the guide files one after another and hands their rows over in chunks.
void produceGuide(const std::vector<std::filesystem::path>& files, std::int64_t maxXmlBytes,
                  BulkPipe<GuideChunk>& pipe) {
  auto push = [&pipe](GuideChunk&& chunk) {
    if (!pipe.push(std::move(chunk))) throw PipeClosed();
  };
  for (std::size_t source = 0; source < files.size(); ++source) {
    const ScratchFile scratch(files[source], true);
    GuideBatch batch;
    batch.reserve(kGuideBatch);
    try {
      GuideFile::read(files[source], maxXmlBytes, [&](EpgProgram&& program) {
        std::string norm = TextNormalizer::normalize(program.title);
        batch.push_back({std::move(program), std::move(norm)});
        if (batch.size() >= kGuideBatch) {
          push({source, std::move(batch), false, nullptr});
          batch = GuideBatch{};
          batch.reserve(kGuideBatch);
        }
      });
      push({source, std::move(batch), true, nullptr});
    } catch (const PipeClosed&) {
      throw;
    } catch (...) {
      push({source, {}, false, std::current_exception()});
    }
  }
}

// Stores the programmes of every source that was read to its end. A channel's
// old programmes go when a source delivers its first new one, so a guide that
// could not be read keeps what it had. Channels that no guide delivers any
// more lose theirs only when every guide of the list was read: with one
// missing they may be that guide's. With several sources each is written
// under a savepoint, so that one that breaks off takes back only its own
// rows; a lone source needs none (its failure fails the job). Returns the
// number of rows stored, 0 when nothing was written; fails when no source
// could be read.
std::int64_t writeGuide(SQLite::Database& conn, const std::string& playlistId, std::size_t sources,
                        bool someMissing, BulkPipe<GuideChunk>& pipe, std::vector<SourceFailure>& failures) {
  {
    // A guide that arrives after its playlist was deleted leaves no rows.
    SQLite::Statement exists(conn, "SELECT 1 FROM playlists WHERE id = ?");
    exists.bind(1, playlistId);
    if (!exists.executeStep()) return 0;
  }
  // No foreign key points at this table, so replacing costs no statement journal.
  SQLite::Statement insert(
      conn,
      "INSERT OR REPLACE INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, "
      "end_utc, description, category, episode_label) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SQLite::Statement clearChannel(conn, "DELETE FROM epg_programs WHERE tvg_id = ? AND playlist_id = ?");
  auto bindOptional = [&insert](int index, const std::optional<std::string>& value) {
    if (value) {
      insert.bindNoCopy(index, *value);
    } else {
      insert.bind(index);
    }
  };
  std::unordered_set<std::string> replaced;
  std::vector<std::string> replacedInSource;
  // A savepoint keeps a copy of every page it changes: not worth it for one source.
  const bool isolate = sources > 1;
  std::optional<std::size_t> open;
  std::size_t complete = 0;
  while (auto chunk = pipe.pop()) {
    if (open != chunk->source) {
      if (isolate) conn.exec("SAVEPOINT guide_source");
      open = chunk->source;
      replacedInSource.clear();
    }
    for (const auto& row : chunk->rows) {
      const EpgProgram& p = row.program;
      if (!replaced.contains(p.channelTvgId)) {
        clearChannel.bindNoCopy(1, p.channelTvgId);
        clearChannel.bindNoCopy(2, playlistId);
        clearChannel.exec();
        clearChannel.reset();
        replaced.insert(p.channelTvgId);
        replacedInSource.push_back(p.channelTvgId);
      }
      insert.bindNoCopy(1, p.channelTvgId);
      insert.bindNoCopy(2, playlistId);
      insert.bindNoCopy(3, p.title);
      insert.bindNoCopy(4, row.norm);
      insert.bind(5, static_cast<std::int64_t>(epochMs(p.startUtc)));
      insert.bind(6, static_cast<std::int64_t>(epochMs(p.endUtc)));
      bindOptional(7, p.description);
      bindOptional(8, p.category);
      bindOptional(9, p.episodeLabel);
      insert.exec();
      insert.reset();
    }
    if (chunk->failure) {
      if (isolate) {
        conn.exec("ROLLBACK TO guide_source");
        conn.exec("RELEASE guide_source");
      }
      for (const std::string& id : replacedInSource) replaced.erase(id);
      failures.push_back({chunk->source, chunk->failure});
      open.reset();
    } else if (chunk->complete) {
      if (isolate) conn.exec("RELEASE guide_source");
      ++complete;
      open.reset();
    }
  }
  // A guide that is not well-formed fails the refresh; nothing of it is kept.
  if (complete == 0 && !failures.empty()) {
    throw ParseFailure(ParseReason::generic, QStringLiteral("guide not readable: ") +
                                                 ErrorText::typeAndText(failures.front().error));
  }
  // A guide without programmes keeps the old one.
  if (replaced.empty()) return 0;
  if (!someMissing && failures.empty()) {
    std::vector<std::string> gone;
    SQLite::Statement channels(conn, "SELECT DISTINCT tvg_id FROM epg_programs WHERE playlist_id = ?");
    channels.bind(1, playlistId);
    while (channels.executeStep()) {
      std::string id = channels.getColumn(0).getString();
      if (!replaced.contains(id)) gone.push_back(std::move(id));
    }
    for (const std::string& id : gone) {
      clearChannel.bindNoCopy(1, id);
      clearChannel.bindNoCopy(2, playlistId);
      clearChannel.exec();
      clearChannel.reset();
    }
  }

  SQLite::Statement meta(conn,
                         "INSERT INTO epg_meta (playlist_id, last_updated) VALUES (?, ?) "
                         "ON CONFLICT(playlist_id) DO UPDATE SET last_updated = excluded.last_updated");
  meta.bind(1, playlistId);
  meta.bind(2, static_cast<std::int64_t>(epochMs(utcNow())));
  meta.exec();
  // Programmes sharing a channel and start replace each other: only the table knows what stayed.
  SQLite::Statement stored(conn, "SELECT COUNT(*) FROM epg_programs WHERE playlist_id = ?");
  stored.bind(1, playlistId);
  stored.executeStep();
  return stored.getColumn(0).getInt64();
}

QString describe(const std::exception_ptr& error) {
  const AppFailure& failure = ErrorMapping::failureOf(HttpClientFactory::mapError(error));
  return failureKindName(failure.kind()) +
         (failure.detail() ? QStringLiteral(" (") + AppLogger::sanitize(*failure.detail()) + u')'
                           : QString());
}

}  // namespace

QCoro::Task<QString> PlaylistImportService::downloadGuide(std::string url, QString target) {
  HttpOptions options;
  options.receiveTimeout = limits_.receiveTimeout;
  options.deadline = limits_.guideDeadline;
  options.maxStreamBytes = limits_.maxBytes;
  options.acceptAnyStatus = true;
  HttpResponse response;
  try {
    response = co_await http_->download(QUrl(QString::fromStdString(url)), target, options);
  } catch (const BodyTooLargeError& e) {
    throw ParseFailure(ParseReason::generic, QStringLiteral("guide larger than %1 bytes").arg(e.limit()));
  } catch (...) {
    std::rethrow_exception(HttpClientFactory::mapError(std::current_exception()));
  }
  // An error page is a failed refresh, not an empty guide: the stored guide stays.
  if (response.status < 200 || response.status >= 300) {
    std::rethrow_exception(HttpClientFactory::mapHttpStatus(response.status));
  }
  co_return target;
}

QCoro::Task<void> PlaylistImportService::fetchGuides(std::shared_ptr<GuideFetch> fetch) {
  while (fetch->next < fetch->urls.size()) {
    const std::size_t i = fetch->next++;
    try {
      auto download = downloadGuide(fetch->urls[i], fetch->paths[i]);
      co_await std::move(download);
    } catch (...) {
      fetch->errors[i] = std::current_exception();
    }
  }
}

QCoro::Task<GuideImportResult> PlaylistImportService::importEpg(Playlist playlist,
                                                                std::optional<std::string> password) {
  const bool fromPanel = playlist.sourceType == PlaylistSourceType::xtream && password;
  const std::vector<std::string> urls =
      fromPanel || !playlist.epgUrl ? std::vector<std::string>() : GuideUrlList::split(*playlist.epgUrl);
  if (!fromPanel && urls.empty()) co_return GuideImportResult{};
  auto& log = AppLogger::instance();

  // The guides go to files and are parsed from there; the folder goes with the import.
  QTemporaryDir folder(ImportScratch::folderTemplate(temporaryRoot(), ImportScratch::kGuidePrefix));
  if (!folder.isValid()) throw StorageFailure(QStringLiteral("cannot create the temporary guide folder"));
  const ImportStop::Claim claim(*stop_, folder.path());
  std::vector<std::filesystem::path> files;
  // How the log names each file's guide: "guide 2 of 3" and its address.
  std::vector<std::pair<QString, QString>> names;
  std::int64_t maxXmlBytes = limits_.maxBytes;
  GuideImportResult result;

  if (fromPanel) {
    if (!playlist.url || !playlist.username)
      throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
    const QString path = folder.filePath(QStringLiteral("guide.xml"));
    XtreamApi api(XtreamUrlBuilder(*playlist.url, *playlist.username, *password), http_, panelLimits());
    maxXmlBytes = XtreamApi::Limits{}.maxGuideBytes;
    auto download = api.downloadXmltvEpg(path);
    co_await std::move(download);
    // A panel without a guide answers with nothing.
    if (QFileInfo(path).size() > 0) {
      files.push_back(path.toStdString());
      names.emplace_back(QStringLiteral("panel guide"), QString());
    }
  } else {
    // A few addresses at a time: one that stalls holds back none of the others.
    auto fetch = std::make_shared<GuideFetch>();
    fetch->urls = urls;
    fetch->errors.resize(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
      fetch->paths.push_back(folder.filePath(QStringLiteral("guide-%1.xml").arg(i)));
    std::vector<QCoro::Task<void>> workers;
    for (std::size_t i = 0; i < std::min(urls.size(), kParallelGuides); ++i)
      workers.push_back(fetchGuides(fetch));
    for (auto& worker : workers) co_await std::move(worker);

    std::exception_ptr firstError;
    for (std::size_t i = 0; i < urls.size(); ++i) {
      std::pair<QString, QString> name{QStringLiteral("guide %1 of %2").arg(i + 1).arg(urls.size()),
                                       AppLogger::sanitize(QString::fromStdString(urls[i]))};
      const std::exception_ptr& error = fetch->errors[i];
      if (!error) {
        // Even an empty answer goes to the parser, which tells that it is no guide.
        files.push_back(fetch->paths[i].toStdString());
        names.push_back(std::move(name));
        continue;
      }
      if (!firstError) firstError = error;
      log.warning(lcEpg(), name.first + QStringLiteral(" unavailable: ") + describe(error) +
                               QStringLiteral("; ") + name.second);
      result.failures.push_back({name.second, describe(error)});
    }
    if (files.empty()) std::rethrow_exception(firstError);
  }
  if (files.empty()) co_return result;

  const std::string playlistId = playlist.id;
  std::vector<SourceFailure> failures;
  auto produce = [files, maxXmlBytes](BulkPipe<GuideChunk>& pipe) { produceGuide(files, maxXmlBytes, pipe); };
  auto consume = [playlistId, sources = files.size(), someMissing = !result.failures.empty(), &failures](
                     SQLite::Database& conn, BulkPipe<GuideChunk>& pipe) {
    return writeGuide(conn, playlistId, sources, someMissing, pipe, failures);
  };
  try {
    auto write = pipelinedWrite<GuideChunk>(*db_, std::move(produce), std::move(consume), stop_);
    result.stored = co_await std::move(write);
  } catch (const ProducerError& e) {
    throw ParseFailure(ParseReason::generic,
                       QStringLiteral("guide not readable: ") + ErrorText::typeAndText(e.cause()));
  }
  for (const SourceFailure& failure : failures) {
    const auto& [ordinal, address] = names[failure.source];
    const QString reason = ErrorText::typeAndText(failure.error);
    log.warning(lcEpg(), ordinal + QStringLiteral(" not readable: ") + reason +
                             (address.isEmpty() ? QString() : QStringLiteral("; ") + address));
    result.failures.push_back({address, reason});
  }
  if (result.stored > 0) log.info(lcEpg(), QStringLiteral("stored %1 programmes").arg(result.stored));
  co_return result;
}

}  // namespace kelv
