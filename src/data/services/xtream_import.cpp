/*
 * Imports an Xtream panel's catalogue into the local database, and separately fetches and stores
 * one series' seasons and episodes. importXtream logs in, downloads the required live category and
 * stream lists, then the four optional movie and series lists, whose failures become warnings. It
 * then runs a pipelined write: XtreamRowProducer maps the lists into CatalogueBatch rows and
 * pushes them through a BulkPipe, while the consumer clears the playlist's old content and writes
 * each popped batch with a CatalogueWriter. An XtreamTally is filled by both sides and is read
 * once the write has been awaited, to build the ImportSummary and the logged ImportDiagnostics
 * record.
 */
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/utils/text_normalizer.h"
#include "data/data_log.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/remote/xtream_api.h"
#include "data/models/xtream_mappers.h"
#include "data/services/bulk_write.h"
#include "data/services/catalogue_batch.h"
#include "data/services/catalogue_writer.h"
#include "data/services/error_text.h"
#include "data/services/import_diagnostics.h"
#include "data/services/map_stats.h"
#include "data/services/playlist_import_service.h"
#include "data/services/progress_relay.h"

#include <QElapsedTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace kelv {

namespace {

// Flush threshold for the producer: once batch_.size() reaches 2000 during stream mapping, the
// batch is pushed to the pipe, so the writer can start while mapping goes on.
constexpr std::size_t kBatchRows = 2000;

// The host goes into the diagnostics record in place of the full base URL. Strict parsing is used;
// a URL that fails it, or has no host, gives nullopt.
std::optional<std::string> hostOf(const std::string& base) {
  const QUrl url(QString::fromStdString(base), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url.host().toStdString();
}

// Each trace entry becomes the key "http.<action>", holding its text without the leading
// action.size() + 2 characters. For an action of 5 characters, the text starts at index 7. If the
// text is shorter than that cut, min() makes substr return an empty string instead of throwing.
void recordTrace(ImportDiagnostics& record, const XtreamApi& api) {
  for (const auto& info : api.trace()) {
    std::string text = info.toString();
    record.set("http." + info.action, text.substr(std::min(text.size(), info.action.size() + 2)));
  }
}

// "detail" is only set when the caller asks for it; the login failure passes false, so its detail
// never reaches the log.
void recordFailure(ImportDiagnostics& record, const AppFailure& failure, bool withDetail) {
  record.set("failure", failureKindName(failure.kind()));
  if (withDetail && failure.detail()) record.set("detail", *failure.detail());
}

// What the mapping worker counts while it turns panel lists into rows.
struct XtreamTally {
  // Per-kind mapping stats: every received entry, every mapped one, and a reason for each skipped
  // one.
  MapStats live;
  MapStats vod;
  MapStats series;
  std::array<std::int64_t, 3> categories{};  // by CategoryKind
  // Mapped rows per kind, duplicate ids included. These go into the ImportSummary and the playlist
  // counts.
  std::int64_t liveCount = 0;
  std::int64_t vodCount = 0;
  std::int64_t seriesCount = 0;
  // Row counts read back from the database after the write, for the record only. They can differ
  // from the mapped counts, because repeated ids replace rows and kept kinds keep their stored
  // rows.
  std::int64_t dbChannels = 0;
  std::int64_t dbVod = 0;
  std::int64_t dbSeries = 0;
};

// Live lists are always filled before mapping. The other four stay empty when their fetch failed,
// and the category lists are also emptied when that kind's categories are kept.
struct PanelLists {
  PanelList liveCategories;
  PanelList live;
  PanelList vodCategories;
  PanelList vod;
  PanelList seriesCategories;
  PanelList series;
};

// Maps the panel lists on the worker and hands rows over in batches.
class XtreamRowProducer {
 public:
  // Holds references to lists, urls, tally and pipe, so all of them must outlive run(). In
  // importXtream they live in the coroutine frame, which stays suspended until the write
  // completes.
  XtreamRowProducer(const PanelLists& lists, const XtreamUrlBuilder& urls, std::string playlistId,
                    XtreamTally& tally, BulkPipe<CatalogueBatch>& pipe)
      : lists_(lists), urls_(urls), playlistId_(std::move(playlistId)), tally_(tally), pipe_(pipe) {}

  // Categories are added to the first batch before any stream row. The final flush pushes whatever
  // remains after the last threshold flush.
  void run() {
    categories();
    streams<Channel>(
        lists_.live, tally_.live, tally_.liveCount, XtreamMappers::kStreamIdKeys,
        XtreamMappers::kStreamNameKeys,
        [this](const JsonValue& v) { return XtreamMappers::liveStream(v, playlistId_, urls_); },
        [](CatalogueBatch & b) -> auto& { return b.channels; },
        [](const Channel& c) -> const std::string& { return c.name; });
    streams<VodItem>(
        lists_.vod, tally_.vod, tally_.vodCount, XtreamMappers::kStreamIdKeys, XtreamMappers::kStreamNameKeys,
        [this](const JsonValue& v) { return XtreamMappers::vodStream(v, playlistId_, urls_); },
        [](CatalogueBatch & b) -> auto& { return b.movies; },
        [](const VodItem& m) -> const std::string& { return m.title; });
    streams<Series>(
        lists_.series, tally_.series, tally_.seriesCount, XtreamMappers::kSeriesIdKeys,
        XtreamMappers::kSeriesNameKeys,
        [this](const JsonValue& v) { return XtreamMappers::series(v, playlistId_); },
        [](CatalogueBatch & b) -> auto& { return b.series; },
        [](const Series& s) -> const std::string& { return s.title; });
    flush();
  }

 private:
  // Categories of one kind sharing a panel id keep one row: the later name and position.
  void categories() {
    // One pass per kind; kinds are appended in the order live, vod, series.
    const std::pair<const PanelList*, CategoryKind> kinds[] = {
        {&lists_.liveCategories, CategoryKind::live},
        {&lists_.vodCategories, CategoryKind::vod},
        {&lists_.seriesCategories, CategoryKind::series}};
    // Plain variables: clang before 16 cannot capture a structured binding in the lambda below.
    for (const auto& entry : kinds) {
      const PanelList* list = entry.first;
      const CategoryKind kind = entry.second;
      std::vector<CategoryRow> rows;
      std::unordered_map<std::string, std::size_t> index;
      std::int64_t position = 0;
      list->forEach([&](const JsonValue& value) {
        auto category = XtreamMappers::category(value);
        // Entries the mapper rejects are dropped without being counted or given a skip reason.
        if (!category) return;
        ++tally_.categories[static_cast<std::size_t>(kind)];
        CategoryRow row{std::move(category->id), std::move(category->name), kind, position++};
        // A repeated id overwrites the earlier row in its slot, while position keeps counting. For
        // example, ids A, B, A give rows A (position 2), B (position 1), and the tally counts 3.
        if (auto found = index.find(row.id); found != index.end()) {
          rows[found->second] = std::move(row);
        } else {
          index.emplace(row.id, rows.size());
          rows.push_back(std::move(row));
        }
      });
      // A kind is appended only after its duplicates are merged, so no id of one kind reaches the
      // batch twice. Categories are not checked against kBatchRows.
      for (auto& row : rows) batch_.categories.push_back(std::move(row));
    }
  }

  template <class Entity, class Map, class Slot, class NameOf, std::size_t N, std::size_t M>
  void streams(const PanelList& list, MapStats& stats, std::int64_t& counter,
               const std::array<std::string_view, N>& idKeys, const std::array<std::string_view, M>& nameKeys,
               Map map, Slot slot, NameOf nameOf) {
    // Per call, so an id only needs to be unique within one kind's list.
    std::unordered_set<std::string> seen;
    list.forEach([&](const JsonValue& value) {
      ++stats.received;
      std::optional<Entity> entity = map(value);
      if (!entity) {
        // The id and name keys let skipReason tell which required field the entry lacked.
        stats.addReason(std::string(XtreamMappers::skipReason(value, idKeys, nameKeys)));
        return;
      }
      ++stats.mapped;
      ++counter;
      // The first occurrence of an id inserts and later ones replace. Ids 7, 7 give insert then
      // replace, and both are counted in mapped and in the counter.
      const RowWrite mode = seen.insert(entity->id).second ? RowWrite::insert : RowWrite::replace;
      std::string norm = TextNormalizer::normalize(nameOf(*entity));
      slot(batch_).push_back({std::move(*entity), std::move(norm), mode});
      // Checked after every row, so a batch never holds more than kBatchRows rows once stream
      // mapping has started.
      if (batch_.size() >= kBatchRows) flush();
    });
  }

  void flush() {
    // An empty batch is not pushed, so the final flush in run() is harmless right after a
    // threshold flush.
    if (batch_.empty()) return;
    // A refused push throws PipeClosed, which ends run() and leaves the rest of the lists
    // unmapped.
    if (!pipe_.push(std::move(batch_))) throw PipeClosed();
    // The moved-from batch is reset so the next rows start in a clean batch.
    batch_ = CatalogueBatch{};
  }

  const PanelLists& lists_;
  const XtreamUrlBuilder& urls_;
  std::string playlistId_;
  XtreamTally& tally_;
  BulkPipe<CatalogueBatch>& pipe_;
  CatalogueBatch batch_;
};

// A kind whose items could not be fetched keeps its categories too, so its
// stored items and categories stay as they matched.
KeptContent keptFor(const std::vector<OptionalPanelList>& failed) {
  const auto missing = [&failed](OptionalPanelList list) {
    return std::find(failed.begin(), failed.end(), list) != failed.end();
  };
  KeptContent kept;
  // Example: failed = {series} keeps both series and seriesCategories, while failed =
  // {vodCategories} keeps only the movie categories and replaces the movies.
  kept.movies = missing(OptionalPanelList::vod);
  kept.movieCategories = kept.movies || missing(OptionalPanelList::vodCategories);
  kept.series = missing(OptionalPanelList::series);
  kept.seriesCategories = kept.series || missing(OptionalPanelList::seriesCategories);
  return kept;
}

}  // namespace

QCoro::Task<ImportSummary> PlaylistImportService::importXtream(Playlist playlist,
                                                               std::optional<std::string> password,
                                                               const ImportProgressCallback& onProgress) {
  // The check runs before any network call; a missing url, username or password throws
  // ValidationFailure.
  if (!playlist.url || !playlist.username || !password) {
    throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
  }
  // Only report() is used here, so each stage reaches onProgress at once and in the order it is
  // reported.
  const ProgressRelay progress(onProgress);
  XtreamApi api(XtreamUrlBuilder(*playlist.url, *playlist.username, *password), http_, panelLimits());
  QElapsedTimer stopwatch;
  stopwatch.start();
  ImportDiagnostics record;
  record.set("host", hostOf(api.urls().baseUrl()));
  std::vector<std::string> warnings;
  auto& log = AppLogger::instance();

  progress.report({ImportStage::connecting, std::nullopt});
  try {
    // Login failure: throwIfStopped runs first, so a stop surfaces as the stop and not as a login
    // failure. Otherwise the trace and failure kind are logged and the original exception is
    // rethrown.
    auto request = api.accountInfo();
    co_await std::move(request);
  } catch (const AppFailure& failure) {
    stop_->throwIfStopped();
    recordTrace(record, api);
    recordFailure(record, failure, false);
    log.error(lcImport(), QStringLiteral("xtream login failed: ") + record.fmt());
    throw;
  }

  progress.report({ImportStage::downloading, std::nullopt});
  PanelLists lists;
  try {
    // The live lists are required; any AppFailure here ends the import, after logging the failure
    // with its detail.
    auto categories = api.liveCategories();
    lists.liveCategories = co_await std::move(categories);
    auto streams = api.liveStreams();
    lists.live = co_await std::move(streams);
  } catch (const AppFailure& failure) {
    stop_->throwIfStopped();
    recordTrace(record, api);
    recordFailure(record, failure, true);
    log.error(lcImport(), QStringLiteral("xtream live failed: ") + record.fmt());
    throw;
  }
  // Downloading progress runs 0.4 after the live lists and 0.7 before the series categories.
  progress.report({ImportStage::downloading, 0.4});

  // Optional lists: a failure becomes a warning, and the content the list
  // would have replaced stays as stored. Together they get one playlist
  // deadline, not one each.
  struct Optional {
    OptionalPanelList list;
    // Member-function pointer, called as (api.*fetch)(), so the loop can fetch each list in turn.
    QCoro::Task<PanelList> (XtreamApi::*fetch)();
    PanelList* into;
  };
  const Optional optionals[] = {
      {OptionalPanelList::vodCategories, &XtreamApi::vodCategories, &lists.vodCategories},
      {OptionalPanelList::vod, &XtreamApi::vodStreams, &lists.vod},
      {OptionalPanelList::seriesCategories, &XtreamApi::seriesCategories, &lists.seriesCategories},
      {OptionalPanelList::series, &XtreamApi::seriesList, &lists.series}};
  api.shareDeadline(limits_.playlistDeadline);
  std::vector<OptionalPanelList> failed;
  for (const auto& optional : optionals) {
    if (optional.into == &lists.seriesCategories) progress.report({ImportStage::downloading, 0.7});
    // Only AppFailure is caught; any other exception from a fetch propagates and ends the import.
    std::exception_ptr error;
    try {
      auto request = (api.*optional.fetch)();
      *optional.into = co_await std::move(request);
    } catch (const AppFailure&) {
      error = std::current_exception();
    }
    if (!error) continue;
    // A list the stop cut is not a list the panel lacks.
    stop_->throwIfStopped();
    // The warning reads "<label>: <kind> (<detail>)", with the detail passed through
    // AppLogger::sanitize. The record gets "<label>.error" set to the kind only.
    failed.push_back(optional.list);
    const std::string label(enumName(optional.list));
    const AppFailure& failure = ErrorMapping::failureOf(error);
    const QString kind = failureKindName(failure.kind());
    const QString detail =
        failure.detail() ? QStringLiteral(" (") + AppLogger::sanitize(*failure.detail()) + u')' : QString();
    warnings.push_back(label + ": " + (kind + detail).toStdString());
    record.set(label + ".error", kind);
    log.warning(lcImport(), QStringLiteral("xtream ") + QString::fromStdString(label) +
                                QStringLiteral(" unavailable: ") + kind + detail);
  }
  const KeptContent kept = keptFor(failed);
  // Kept categories stay as they were: new ones of that kind would clash with them.
  if (kept.movieCategories) lists.vodCategories = PanelList{};
  if (kept.seriesCategories) lists.seriesCategories = PanelList{};
  // Recorded after all optional fetches, whether they succeeded or not, so the record covers every
  // HTTP action made so far.
  recordTrace(record, api);
  progress.report({ImportStage::savingChannels, std::nullopt});

  XtreamTally tally;
  // playlistId is copied into both lambdas; lists, urls and tally are taken by reference and must
  // stay alive until the write has been awaited.
  const std::string playlistId = playlist.id;
  const XtreamUrlBuilder& urls = api.urls();
  auto produce = [&lists, &urls, &tally, playlistId](BulkPipe<CatalogueBatch>& pipe) {
    XtreamRowProducer(lists, urls, playlistId, tally, pipe).run();
  };
  // Old content is cleared before the first batch, keeping kept kinds and, with
  // ChoiceKeeping::byId, whatever that mode preserves. Batches are then written until pop()
  // returns empty. For a kept kind, nullopt is passed in place of its fresh count.
  auto consume = [&tally, playlistId, kept, failed](SQLite::Database& conn, BulkPipe<CatalogueBatch>& pipe) {
    CatalogueWriter writer(conn, playlistId);
    writer.clearPlaylistContent(ChoiceKeeping::byId, kept);
    while (auto batch = pipe.pop()) batch->writeTo(writer);
    writer.finish();
    writer.updatePlaylistCounts(tally.liveCount, kept.movies ? std::nullopt : std::optional(tally.vodCount),
                                kept.series ? std::nullopt : std::optional(tally.seriesCount), std::nullopt);
    writer.markNotUpdated(failed);
    // Written on the writer side; importXtream reads these only after the co_await below returns.
    tally.dbChannels = writer.count(CatalogueTable::channels);
    tally.dbVod = writer.count(CatalogueTable::vodItems);
    tally.dbSeries = writer.count(CatalogueTable::series);
  };
  std::exception_ptr writeError;
  try {
    auto write = pipelinedWrite<CatalogueBatch>(*db_, std::move(produce), std::move(consume), stop_);
    co_await std::move(write);
  } catch (...) {
    writeError = std::current_exception();
  }
  if (writeError) {
    stop_->throwIfStopped();
    record.set("failure", "storage");
    record.set("detail", ErrorText::typeAndText(writeError));
    log.error(lcImport(), QStringLiteral("xtream write failed: ") + record.fmt());
    throw StorageFailure(QStringLiteral("import write failed: ") + ErrorText::typeAndText(writeError));
  }

  record.set("live", tally.live.toString());
  record.set("vod", tally.vod.toString());
  record.set("series", tally.series.toString());
  for (const CategoryKind kind : {CategoryKind::live, CategoryKind::vod, CategoryKind::series}) {
    const std::int64_t n = tally.categories[static_cast<std::size_t>(kind)];
    // A kind with no categories leaves its key out of the record.
    if (n > 0) record.set("categories." + std::string(enumName(kind)), n);
  }
  record.set("db.channels", tally.dbChannels);
  record.set("db.vod", tally.dbVod);
  record.set("db.series", tally.dbSeries);
  record.set("elapsedMs", static_cast<std::int64_t>(stopwatch.elapsed()));
  log.info(lcImport(), QStringLiteral("xtream import ok: ") + record.fmt());
  // Series entries that were received but never mapped get their own warning with the skip stats,
  // beyond the general record.
  if (tally.seriesCount == 0 && tally.series.received > 0) {
    log.warning(lcImport(), QStringLiteral("xtream: get_series returned %1 rows but none could be mapped: ")
                                    .arg(tally.series.received) +
                                QString::fromStdString(tally.series.toString()));
  }
  progress.report({ImportStage::done, std::nullopt});
  // Skipped is the sum across all three kinds; warnings holds one entry per optional list that
  // failed.
  co_return ImportSummary{tally.liveCount, tally.vodCount, tally.seriesCount,
                          tally.live.skipped() + tally.vod.skipped() + tally.series.skipped(),
                          std::move(warnings)};
}

QCoro::Task<std::pair<std::vector<Season>, std::vector<Episode>>> PlaylistImportService::importSeriesDetail(
    Playlist playlist, std::string password, std::string seriesId) {
  // Only the part after the last colon is sent to the panel: "x:123" and "123" both give "123".
  // The stored rows use the full seriesId.
  const auto colon = seriesId.rfind(':');
  const std::string panelId = colon == std::string::npos ? seriesId : seriesId.substr(colon + 1);
  // Unlike importXtream, the password is not checked here.
  if (!playlist.url || !playlist.username)
    throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
  XtreamApi api(XtreamUrlBuilder(*playlist.url, *playlist.username, std::move(password)), http_,
                panelLimits());
  auto request = api.seriesInfo(panelId);
  const JsonValue info = co_await std::move(request);
  auto mapped = XtreamMappers::seriesInfo(info, seriesId, playlist.id, api.urls());

  // mapped is copied into the job because the job runs on the database writer. A stop is checked
  // before anything is deleted. The series' episodes and seasons are deleted before the fresh rows
  // are inserted, so the stored detail is replaced as a whole.
  auto job = [mapped, seriesId, playlistId = playlist.id, stop = stop_](SQLite::Database& conn) {
    stop->throwIfStopped();
    for (const char* sql :
         {"DELETE FROM episodes WHERE series_id = ?", "DELETE FROM seasons WHERE series_id = ?"}) {
      SQLite::Statement s(conn, sql);
      s.bind(1, seriesId);
      s.exec();
    }
    CatalogueWriter writer(conn, playlistId);
    for (const auto& season : mapped.first) writer.insertSeason(season);
    for (const auto& episode : mapped.second)
      writer.insertEpisode(episode, TextNormalizer::normalize(episode.title));
  };
  std::exception_ptr writeError;
  try {
    auto write = db_->write(std::move(job));
    co_await std::move(write);
  } catch (...) {
    writeError = std::current_exception();
  }
  // The database's own text is for the log; the user sees the storage failure.
  if (writeError) {
    endIfStopped(QStringLiteral("series detail import"));
    const QString detail =
        QStringLiteral("series detail write failed: ") + ErrorText::typeAndText(writeError);
    AppLogger::instance().error(lcImport(), detail);
    throw StorageFailure(detail);
  }
  co_return mapped;
}

}  // namespace kelv
