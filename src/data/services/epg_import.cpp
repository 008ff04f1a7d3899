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

// Parses one guide file and hands its rows over in batches.
void produceGuide(const std::filesystem::path& file, std::int64_t maxXmlBytes, BulkPipe<GuideBatch>& pipe) {
  const ScratchFile scratch(file, true);
  GuideBatch batch;
  batch.reserve(kGuideBatch);
  GuideFile::read(file, maxXmlBytes, [&](EpgProgram&& program) {
    std::string norm = TextNormalizer::normalize(program.title);
    batch.push_back({std::move(program), std::move(norm)});
    if (batch.size() >= kGuideBatch) {
      if (!pipe.push(std::move(batch))) throw PipeClosed();
      batch = GuideBatch{};
      batch.reserve(kGuideBatch);
    }
  });
  if (!pipe.push(std::move(batch))) throw PipeClosed();
}

bool playlistExists(SQLite::Database& conn, const std::string& playlistId) {
  SQLite::Statement exists(conn, "SELECT 1 FROM playlists WHERE id = ?");
  exists.bind(1, playlistId);
  return exists.executeStep();
}

void clearChannel(SQLite::Database& conn, const std::string& tvgId, const std::string& playlistId) {
  SQLite::Statement clear(conn, "DELETE FROM epg_programs WHERE tvg_id = ? AND playlist_id = ?");
  clear.bindNoCopy(1, tvgId);
  clear.bindNoCopy(2, playlistId);
  clear.exec();
}

}  // namespace

// One guide refresh, shared by the jobs that store its guides one by one: a
// channel's old programmes go when the first guide of this refresh delivers
// one of its programmes, so a guide that could not be read keeps what it
// had. Only the writer thread touches it, one job at a time.
struct GuideRefresh {
  std::string playlistId;
  std::int64_t maxXmlBytes = 0;
  std::unordered_set<std::string> replaced;
  std::size_t complete = 0;
};

namespace {

// Stores the programmes of one guide in its own transaction; a guide that
// breaks off fails the job, and its rows and replacements go with it.
void writeGuide(SQLite::Database& conn, GuideRefresh& refresh, BulkPipe<GuideBatch>& pipe) {
  // A guide that arrives after its playlist was deleted leaves no rows.
  if (!playlistExists(conn, refresh.playlistId)) {
    pipe.abandon();
    return;
  }
  // No foreign key points at this table, so replacing costs no statement journal.
  SQLite::Statement insert(
      conn,
      "INSERT OR REPLACE INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, "
      "end_utc, description, category, episode_label) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto bindOptional = [&insert](int index, const std::optional<std::string>& value) {
    if (value) {
      insert.bindNoCopy(index, *value);
    } else {
      insert.bind(index);
    }
  };
  std::vector<std::string> replacedHere;
  try {
    while (auto batch = pipe.pop()) {
      for (const auto& row : *batch) {
        const EpgProgram& p = row.program;
        if (refresh.replaced.insert(p.channelTvgId).second) {
          clearChannel(conn, p.channelTvgId, refresh.playlistId);
          replacedHere.push_back(p.channelTvgId);
        }
        insert.bindNoCopy(1, p.channelTvgId);
        insert.bindNoCopy(2, refresh.playlistId);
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
    }
  } catch (...) {
    for (const std::string& id : replacedHere) refresh.replaced.erase(id);
    throw;
  }
  ++refresh.complete;
}

// Ends a refresh whose guides are stored. Channels that no guide delivers
// any more lose theirs only when every guide of the list was read: with one
// missing they may be that guide's. Returns the number of rows stored, 0
// when nothing was written.
std::int64_t finishGuide(SQLite::Database& conn, const GuideRefresh& refresh, bool someMissing) {
  // A guide without programmes keeps the old one.
  if (refresh.replaced.empty() || !playlistExists(conn, refresh.playlistId)) return 0;
  if (!someMissing) {
    std::vector<std::string> gone;
    SQLite::Statement channels(conn, "SELECT DISTINCT tvg_id FROM epg_programs WHERE playlist_id = ?");
    channels.bind(1, refresh.playlistId);
    while (channels.executeStep()) {
      std::string id = channels.getColumn(0).getString();
      if (!refresh.replaced.contains(id)) gone.push_back(std::move(id));
    }
    for (const std::string& id : gone) clearChannel(conn, id, refresh.playlistId);
  }

  SQLite::Statement meta(conn,
                         "INSERT INTO epg_meta (playlist_id, last_updated) VALUES (?, ?) "
                         "ON CONFLICT(playlist_id) DO UPDATE SET last_updated = excluded.last_updated");
  meta.bind(1, refresh.playlistId);
  meta.bind(2, static_cast<std::int64_t>(epochMs(utcNow())));
  meta.exec();
  // Programmes sharing a channel and start replace each other: only the table knows what stayed.
  SQLite::Statement stored(conn, "SELECT COUNT(*) FROM epg_programs WHERE playlist_id = ?");
  stored.bind(1, refresh.playlistId);
  stored.executeStep();
  return stored.getColumn(0).getInt64();
}

QString describe(const std::exception_ptr& error) {
  const std::exception_ptr mapped = HttpClientFactory::mapError(error);
  const AppFailure& failure = ErrorMapping::failureOf(mapped);
  return failureKindName(failure.kind()) +
         (failure.detail() ? QStringLiteral(" (") + AppLogger::sanitize(*failure.detail()) + u')'
                           : QString());
}

}  // namespace

QCoro::Task<QString> PlaylistImportService::downloadGuide(std::string url, QString target) {
  HttpOptions options;
  options.receiveTimeout = limits_.receiveTimeout;
  options.retrySilence = false;
  options.deadline = limits_.guideDeadline;
  options.maxStreamBytes = limits_.maxBytes;
  options.acceptAnyStatus = true;
  options.cancelToken = stop_->requests();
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

QCoro::Task<void> PlaylistImportService::storeGuide(std::shared_ptr<GuideRefresh> refresh,
                                                    std::filesystem::path file) {
  const std::int64_t maxXmlBytes = refresh->maxXmlBytes;
  auto produce = [file, maxXmlBytes](BulkPipe<GuideBatch>& pipe) { produceGuide(file, maxXmlBytes, pipe); };
  auto consume = [refresh](SQLite::Database& conn, BulkPipe<GuideBatch>& pipe) {
    writeGuide(conn, *refresh, pipe);
  };
  auto write = pipelinedWrite<GuideBatch>(*db_, std::move(produce), std::move(consume), stop_);
  co_await std::move(write);
}

QCoro::Task<void> PlaylistImportService::fetchGuides(std::shared_ptr<GuideFetch> fetch) {
  // A stopped refresh starts no other guide; what stopped it ends the refresh.
  while (fetch->next < fetch->urls.size() && !stop_->stopped()) {
    const std::size_t i = fetch->next++;
    try {
      auto download = downloadGuide(fetch->urls[i], fetch->paths[i]);
      co_await std::move(download);
    } catch (...) {
      fetch->errors[i] = std::current_exception();
      continue;
    }
    // Stored as soon as it is here: a guide still on its way holds back no other.
    fetch->arrived[i] = true;
    try {
      auto store = storeGuide(fetch->refresh, fetch->paths[i].toStdString());
      co_await std::move(store);
    } catch (const ProducerError& e) {
      fetch->unreadable[i] = e.cause();
    } catch (...) {
      if (!fetch->fatal) fetch->fatal = std::current_exception();
    }
  }
}

QCoro::Task<GuideImportResult> PlaylistImportService::importEpg(Playlist playlist,
                                                                std::optional<std::string> password) {
  try {
    auto import = importGuides(std::move(playlist), std::move(password));
    co_return co_await std::move(import);
  } catch (...) {
    endIfStopped(QStringLiteral("guide import"));
    throw;
  }
}

QCoro::Task<GuideImportResult> PlaylistImportService::importGuides(Playlist playlist,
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
  auto fetch = std::make_shared<GuideFetch>();
  fetch->refresh = std::make_shared<GuideRefresh>();
  fetch->refresh->playlistId = playlist.id;
  fetch->refresh->maxXmlBytes = limits_.maxBytes;
  // How the log names each guide: "guide 2 of 3" and its address.
  std::vector<std::pair<QString, QString>> names;
  GuideImportResult result;

  if (fromPanel) {
    if (!playlist.url || !playlist.username)
      throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
    const QString path = folder.filePath(QStringLiteral("guide.xml"));
    const XtreamApi::Limits limits = panelLimits();
    XtreamApi api(XtreamUrlBuilder(*playlist.url, *playlist.username, *password), http_, limits);
    fetch->refresh->maxXmlBytes = limits.maxGuideBytes;
    auto download = api.downloadXmltvEpg(path);
    co_await std::move(download);
    // A panel without a guide answers with nothing.
    if (QFileInfo(path).size() == 0) co_return result;
    names.emplace_back(QStringLiteral("panel guide"), QString());
    fetch->paths.push_back(path);
    fetch->arrived.push_back(true);
    fetch->unreadable.resize(1);
    try {
      auto store = storeGuide(fetch->refresh, path.toStdString());
      co_await std::move(store);
    } catch (const ProducerError& e) {
      fetch->unreadable[0] = e.cause();
    }
  } else {
    // A few addresses at a time: one that stalls holds back none of the others.
    fetch->urls = urls;
    fetch->errors.resize(urls.size());
    fetch->unreadable.resize(urls.size());
    fetch->arrived.resize(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i) {
      fetch->paths.push_back(folder.filePath(QStringLiteral("guide-%1.xml").arg(i)));
      names.emplace_back(QStringLiteral("guide %1 of %2").arg(i + 1).arg(urls.size()),
                         AppLogger::sanitize(QString::fromStdString(urls[i])));
    }
    std::vector<QCoro::Task<void>> workers;
    for (std::size_t i = 0; i < std::min(urls.size(), kParallelGuides); ++i)
      workers.push_back(fetchGuides(fetch));
    for (auto& worker : workers) co_await std::move(worker);
    // What the stop cut is not a guide that failed.
    stop_->throwIfStopped();
    if (fetch->fatal) std::rethrow_exception(fetch->fatal);

    std::exception_ptr firstError;
    for (std::size_t i = 0; i < urls.size(); ++i) {
      const std::exception_ptr& error = fetch->errors[i];
      if (!error) continue;
      if (!firstError) firstError = error;
      log.warning(lcEpg(), names[i].first + QStringLiteral(" unavailable: ") + describe(error) +
                               QStringLiteral("; ") + names[i].second);
      result.failures.push_back({names[i].second, describe(error)});
    }
    if (std::none_of(fetch->arrived.begin(), fetch->arrived.end(), [](bool b) { return b; }))
      std::rethrow_exception(firstError);
  }

  std::exception_ptr firstUnreadable;
  for (std::size_t i = 0; i < fetch->unreadable.size(); ++i) {
    const std::exception_ptr& error = fetch->unreadable[i];
    if (!error) continue;
    if (!firstUnreadable) firstUnreadable = error;
    const auto& [ordinal, address] = names[i];
    const QString reason = ErrorText::typeAndText(error);
    log.warning(lcEpg(), ordinal + QStringLiteral(" not readable: ") + reason +
                             (address.isEmpty() ? QString() : QStringLiteral("; ") + address));
    result.failures.push_back({address, reason});
  }
  // A guide that is not well-formed fails the refresh; nothing of it is kept.
  if (fetch->refresh->complete == 0 && firstUnreadable) {
    throw ParseFailure(ParseReason::generic,
                       QStringLiteral("guide not readable: ") + ErrorText::typeAndText(firstUnreadable));
  }
  auto finish = [refresh = fetch->refresh, someMissing = !result.failures.empty(),
                 stop = stop_](SQLite::Database& conn) {
    stop->throwIfStopped();
    return finishGuide(conn, *refresh, someMissing);
  };
  auto write = db_->write(std::move(finish));
  result.stored = co_await std::move(write);
  if (result.stored > 0) log.info(lcEpg(), QStringLiteral("stored %1 programmes").arg(result.stored));
  co_return result;
}

}  // namespace kelv
