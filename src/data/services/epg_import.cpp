#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/network/http_client_factory.h"
#include "core/platform/platform_services.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/utc_clock.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/remote/xtream_api.h"
#include "data/datasources/remote/xtream_url_builder.h"
#include "data/parsers/xmltv_parser.h"
#include "data/repositories/row_mappers.h"
#include "data/services/bulk_write.h"
#include "data/services/error_text.h"
#include "data/services/import_scratch.h"
#include "data/services/playlist_import_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kelv {

namespace {

struct GuideRow {
  EpgProgram program;
  std::string norm;
};
using GuideBatch = std::vector<GuideRow>;
constexpr std::size_t kGuideBatch = 4000;

QString temporaryRoot() {
  const auto paths = platform::paths();
  return paths ? paths->temporaryDirectory() : QDir::tempPath();
}

// Writes the guide rows of one playlist; 0 when nothing was written.
std::int64_t writeGuide(SQLite::Database& conn, const std::string& playlistId, BulkPipe<GuideBatch>& pipe) {
  auto first = pipe.pop();
  if (!first) return 0;
  {
    // A guide that arrives after its playlist was deleted leaves no rows.
    SQLite::Statement exists(conn, "SELECT 1 FROM playlists WHERE id = ?");
    exists.bind(1, playlistId);
    if (!exists.executeStep()) return 0;
  }
  {
    SQLite::Statement clear(conn, "DELETE FROM epg_programs WHERE playlist_id = ?");
    clear.bind(1, playlistId);
    clear.exec();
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
  std::int64_t count = 0;
  auto write = [&](const GuideBatch& batch) {
    for (const auto& row : batch) {
      const EpgProgram& p = row.program;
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
      ++count;
    }
  };
  write(*first);
  first.reset();
  while (auto batch = pipe.pop()) write(*batch);

  SQLite::Statement meta(conn,
                         "INSERT INTO epg_meta (playlist_id, last_updated) VALUES (?, ?) "
                         "ON CONFLICT(playlist_id) DO UPDATE SET last_updated = excluded.last_updated");
  meta.bind(1, playlistId);
  meta.bind(2, static_cast<std::int64_t>(epochMs(utcNow())));
  meta.exec();
  return count;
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

QCoro::Task<std::int64_t> PlaylistImportService::importEpg(Playlist playlist,
                                                           std::optional<std::string> password) {
  const bool fromPanel = playlist.sourceType == PlaylistSourceType::xtream && password;
  if (!fromPanel && (!playlist.epgUrl || playlist.epgUrl->empty())) co_return 0;

  // The guide goes to a file and is parsed from there; the folder goes with the import.
  QTemporaryDir folder(ImportScratch::folderTemplate(temporaryRoot(), ImportScratch::kGuidePrefix));
  if (!folder.isValid()) throw StorageFailure(QStringLiteral("cannot create the temporary guide folder"));
  const QString path = folder.filePath(QStringLiteral("guide.xml"));

  if (fromPanel) {
    if (!playlist.url || !playlist.username)
      throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
    XtreamApi::Limits panelLimits;
    panelLimits.guideDeadline = limits_.guideDeadline;
    XtreamApi api(XtreamUrlBuilder(*playlist.url, *playlist.username, *password), http_, panelLimits);
    auto download = api.downloadXmltvEpg(path);
    co_await std::move(download);
  } else {
    auto download = downloadGuide(*playlist.epgUrl, path);
    co_await std::move(download);
  }
  if (QFileInfo(path).size() == 0) co_return 0;

  const std::string playlistId = playlist.id;
  const std::filesystem::path file = path.toStdString();
  auto produce = [file](BulkPipe<GuideBatch>& pipe) {
    const ScratchFile scratch(file, true);
    GuideBatch batch;
    batch.reserve(kGuideBatch);
    XmltvParser::parseFile(file, [&](EpgProgram&& program) {
      std::string norm = TextNormalizer::normalize(program.title);
      batch.push_back({std::move(program), std::move(norm)});
      if (batch.size() >= kGuideBatch) {
        if (!pipe.push(std::move(batch))) throw PipeClosed();
        batch = GuideBatch{};
        batch.reserve(kGuideBatch);
      }
    });
    if (!batch.empty() && !pipe.push(std::move(batch))) throw PipeClosed();
  };
  auto consume = [playlistId](SQLite::Database& conn, BulkPipe<GuideBatch>& pipe) {
    return writeGuide(conn, playlistId, pipe);
  };
  std::int64_t stored = 0;
  try {
    auto write = pipelinedWrite<GuideBatch>(*db_, std::move(produce), std::move(consume));
    stored = co_await std::move(write);
  } catch (const ProducerError& e) {
    // A guide that is not well-formed fails the refresh; nothing of it is kept.
    throw ParseFailure(ParseReason::generic,
                       QStringLiteral("guide not readable: ") + ErrorText::typeAndText(e.cause()));
  }
  if (stored > 0) {
    AppLogger::instance().info(QStringLiteral("epg"), QStringLiteral("stored %1 programmes").arg(stored));
  }
  co_return stored;
}

}  // namespace kelv
