/*
 * Replaces one playlist's stored catalogue row by row on the writer's connection. A refresh first
 * calls clearPlaylistContent, which captures what the user chose about the old items and then
 * deletes them. It then writes rows through the insert methods, whose prepared statements are
 * built once and reused. Finally it calls finish, which puts back the set-aside seasons and
 * episodes and hands the captured choices to the new rows. Tables listed as damaged at
 * construction are neither read nor written by the playlist and settings updates.
 */
#include "data/services/catalogue_writer.h"

#include "core/utils/utc_clock.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/not_updated_lists.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"
#include "data/services/choice_carry.h"

#include <initializer_list>

namespace kelv {

namespace {

// Binding helpers for the hot path: texts are bound without a copy, so the
// bound values must outlive the statement's step (they do: each row is
// executed before its source goes away).
class Binder {
 public:
  explicit Binder(SQLite::Statement& s) : s_(s) {}
  Binder& text(const std::string& v) {
    // The index is incremented before use because SQLite parameters are 1-based: the first call
    // binds ?1.
    s_.bindNoCopy(++i_, v);
    return *this;
  }
  // Only for static, NUL-terminated texts (names of enumerations, constants).
  Binder& text(const char* v) {
    s_.bindNoCopy(++i_, v);
    return *this;
  }
  // An absent optional binds SQL NULL at the same position, so the count of positions stays fixed
  // whatever is present.
  Binder& text(const std::optional<std::string>& v) {
    if (v) return text(*v);
    return null();
  }
  Binder& integer(std::int64_t v) {
    s_.bind(++i_, v);
    return *this;
  }
  Binder& integer(const std::optional<std::int64_t>& v) {
    if (v) return integer(*v);
    return null();
  }
  Binder& real(const std::optional<double>& v) {
    if (v) {
      s_.bind(++i_, *v);
      return *this;
    }
    return null();
  }
  Binder& time(const std::optional<UtcTime>& v) {
    if (v) return integer(epochMs(v));
    return null();
  }
  Binder& null() {
    s_.bind(++i_);
    return *this;
  }
  // Reset after each exec lets the same prepared statement take the next row; every position is
  // rebound by the next Binder.
  void run() {
    s_.exec();
    s_.reset();
  }

 private:
  SQLite::Statement& s_;
  int i_ = 0;
};

// Only these fixed names ever reach the SQL built in count; the fallback after the switch covers a
// value outside the enumeration.
std::string_view tableName(CatalogueTable table) {
  switch (table) {
    case CatalogueTable::channels:
      return "channels";
    case CatalogueTable::vodItems:
      return "vod_items";
    case CatalogueTable::series:
      return "series";
  }
  return "channels";
}

// Runs each statement in turn, with the playlist id as ?1 where it has one.
void executeEach(SQLite::Database& conn, std::initializer_list<const char*> statements,
                 const std::string& playlistId) {
  // Statements with no parameter, such as the DROP and CREATE ones, are run unbound.
  for (const char* statement : statements) {
    SQLite::Statement s(conn, statement);
    if (s.getBindParameterCount() > 0) s.bind(1, playlistId);
    s.exec();
  }
}

}  // namespace

CatalogueWriter::CatalogueWriter(SQLite::Database& conn, std::string playlistId)
    : conn_(conn),
      playlistId_(std::move(playlistId)),
      unreadable_(DatabaseHealth::instance().unreadableTables()) {}

CatalogueWriter::~CatalogueWriter() = default;

// Prepared lazily on first use and kept for the writer's lifetime, so a million rows cost one
// prepare.
SQLite::Statement& CatalogueWriter::statement(std::unique_ptr<SQLite::Statement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<SQLite::Statement>(conn_, sql);
  return *slot;
}

SQLite::Statement& CatalogueWriter::statement(std::unique_ptr<SQLite::Statement> (&variants)[2],
                                              RowWrite mode, const char* rest) {
  // Slot 0 holds the plain INSERT and slot 1 the INSERT OR REPLACE; for example, a replace-mode
  // channel builds "INSERT OR REPLACE INTO channels …" once in slot 1.
  auto& slot = variants[mode == RowWrite::insert ? 0 : 1];
  if (!slot) {
    slot = std::make_unique<SQLite::Statement>(
        conn_, std::string(mode == RowWrite::insert ? "INSERT " : "INSERT OR REPLACE ") + rest);
  }
  return *slot;
}

void CatalogueWriter::clearPlaylistContent(ChoiceKeeping keeping, KeptContent kept) {
  if (keeping == ChoiceKeeping::byItem) {
    // The carry must read references, flags and sort orders here, before the deletes below remove
    // the old rows it matches against.
    carry_ = std::make_unique<ChoiceCarry>(conn_, playlistId_, unreadable_);
  } else {
    // By id, the hidden and pinned flags of flagged channels are kept in memory keyed by id;
    // insertChannel gives them back to a new row with the same id.
    SQLite::Statement flags(conn_,
                            "SELECT id, hidden, pinned FROM channels WHERE playlist_id = ? "
                            "AND (hidden <> 0 OR pinned <> 0)");
    flags.bind(1, playlistId_);
    while (flags.executeStep()) {
      keptFlags_[flags.getColumn(0).getString()] = {flags.getColumn(1).getInt64() != 0,
                                                    flags.getColumn(2).getInt64() != 0};
    }
  }
  if (keeping == ChoiceKeeping::byId && !kept.series) {
    // A panel series' seasons and episodes are fetched by its page, never by
    // a refresh: those of the series that stay are put back, so what the
    // user watched in them still resolves.
    executeEach(conn_,
                {"DROP TABLE IF EXISTS temp.kept_seasons", "DROP TABLE IF EXISTS temp.kept_episodes",
                 "CREATE TEMP TABLE kept_seasons AS SELECT * FROM seasons "
                 "WHERE series_id IN (SELECT id FROM series WHERE playlist_id = ?1)",
                 "CREATE TEMP TABLE kept_episodes AS SELECT * FROM episodes WHERE playlist_id = ?1"},
                playlistId_);
    episodesAside_ = true;
  }
  // Channels are always deleted; only movies, series and their categories can be kept.
  sql::execute(conn_, "DELETE FROM channels WHERE playlist_id = ?", playlistId_);
  if (!kept.movies) sql::execute(conn_, "DELETE FROM vod_items WHERE playlist_id = ?", playlistId_);
  if (!kept.series) {
    // Episodes and seasons go before the series they belong to, so no child row is left pointing
    // at a deleted series.
    executeEach(conn_,
                {"DELETE FROM episodes WHERE playlist_id = ?1",
                 "DELETE FROM seasons WHERE series_id IN (SELECT id FROM series WHERE playlist_id = ?1)",
                 "DELETE FROM series WHERE playlist_id = ?1"},
                playlistId_);
  }
  // Live categories are always deleted; for example, kept.movies with kept.movieCategories false
  // keeps the movies but deletes their categories.
  const std::pair<CategoryKind, bool> categories[] = {{CategoryKind::live, false},
                                                      {CategoryKind::vod, kept.movieCategories},
                                                      {CategoryKind::series, kept.seriesCategories}};
  for (const auto& [kind, keep] : categories) {
    if (keep) continue;
    sql::execute(conn_, "DELETE FROM categories WHERE playlist_id = ? AND kind = ?", playlistId_,
                 enumName(kind));
  }
}

void CatalogueWriter::finish() {
  // It has to run after the last insertSeries, because only seasons and episodes whose series was
  // written again are put back.
  if (episodesAside_) {
    executeEach(conn_,
                {"INSERT INTO seasons SELECT * FROM temp.kept_seasons "
                 "WHERE series_id IN (SELECT id FROM series WHERE playlist_id = ?1)",
                 "INSERT INTO episodes SELECT * FROM temp.kept_episodes "
                 "WHERE series_id IN (SELECT id FROM series WHERE playlist_id = ?1)",
                 "DROP TABLE temp.kept_seasons", "DROP TABLE temp.kept_episodes"},
                playlistId_);
    // Both parts are cleared once done, so a second call does nothing.
    episodesAside_ = false;
  }
  if (carry_) {
    carry_->apply();
    carry_.reset();
  }
}

void CatalogueWriter::insertCategory(const std::string& id, const std::string& name, CategoryKind kind,
                                     std::int64_t sortIndex) {
  auto& s = statement(
      category_, "INSERT INTO categories (id, playlist_id, name, kind, sort_index) VALUES (?, ?, ?, ?, ?)");
  // enumName's text is bound without a copy through the const char* overload.
  Binder(s).text(id).text(playlistId_).text(name).text(enumName(kind).data()).integer(sortIndex).run();
}

void CatalogueWriter::insertChannel(const Channel& c, const std::string& normName, RowWrite mode) {
  auto& s = statement(channel_, mode,
                      "INTO channels (id, playlist_id, name, norm_name, stream_url, tvg_id, logo_url, "
                      "category_id, category_name, channel_number, country, language, catchup_days, "
                      "catchup_source, timeshift_hours, user_agent, referrer, hidden, pinned) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Flags flags;
  // The map is empty in the by-item path, so new rows start unflagged there, and the carry sets
  // their flags in finish.
  if (!keptFlags_.empty()) {
    if (auto it = keptFlags_.find(c.id); it != keptFlags_.end()) flags = it->second;
  }
  Binder(s)
      .text(c.id)
      .text(playlistId_)
      .text(c.name)
      .text(normName)
      .text(c.streamUrl)
      .text(c.tvgId)
      .text(c.logoUrl)
      .text(c.categoryId)
      .text(c.categoryName)
      .integer(c.channelNumber)
      .text(c.country)
      .text(c.language)
      .integer(c.catchupDays)
      .text(c.catchupSource)
      .integer(c.timeshiftHours)
      .text(c.userAgent)
      .text(c.referrer)
      .integer(flags.hidden ? 1 : 0)
      .integer(flags.pinned ? 1 : 0)
      .run();
  // The carry records each new row by URL and by name, grouped by category, so finish can match
  // old items to new ones.
  if (carry_) carry_->note(CarriedKind::channel, c.id, c.streamUrl, normName, c.categoryId);
}

void CatalogueWriter::insertVod(const VodItem& v, const std::string& normTitle, RowWrite mode) {
  auto& s = statement(vod_, mode,
                      "INTO vod_items (id, playlist_id, title, norm_title, stream_url, poster_url, "
                      "backdrop_url, category_id, year, genres, duration_seconds, rating, plot, \"cast\", "
                      "director, added_at, container_extension) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Binder(s)
      .text(v.id)
      .text(playlistId_)
      .text(v.title)
      .text(normTitle)
      .text(v.streamUrl)
      .text(v.posterUrl)
      .text(v.backdropUrl)
      .text(v.categoryId)
      .integer(v.year)
      .text(v.genres)
      .integer(v.durationSeconds)
      .real(v.rating)
      .text(v.plot)
      .text(v.cast)
      .text(v.director)
      .time(v.addedAt)
      .text(v.containerExtension)
      .run();
  // Movies are grouped by category id when the carry matches by name.
  if (carry_) carry_->note(CarriedKind::movie, v.id, v.streamUrl, normTitle, v.categoryId);
}

// No carry note: series ids are made from the show's name, so references to them keep their ids.
void CatalogueWriter::insertSeries(const Series& v, const std::string& normTitle, RowWrite mode) {
  auto& s = statement(series_, mode,
                      "INTO series (id, playlist_id, title, norm_title, poster_url, backdrop_url, "
                      "category_id, year, genres, rating, plot, \"cast\", director, trailer_id, added_at, "
                      "episode_run_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Binder(s)
      .text(v.id)
      .text(playlistId_)
      .text(v.title)
      .text(normTitle)
      .text(v.posterUrl)
      .text(v.backdropUrl)
      .text(v.categoryId)
      .integer(v.year)
      .text(v.genres)
      .real(v.rating)
      .text(v.plot)
      .text(v.cast)
      .text(v.director)
      .text(v.trailerId)
      .time(v.addedAt)
      .integer(v.episodeRunTime)
      .run();
}

void CatalogueWriter::insertSeason(const Season& v) {
  auto& s = statement(season_,
                      "INSERT INTO seasons (series_id, number, name, poster_url, episode_count) "
                      "VALUES (?, ?, ?, ?, ?)");
  Binder(s).text(v.seriesId).integer(v.number).text(v.name).text(v.posterUrl).integer(v.episodeCount).run();
}

// The playlist id bound here is the episode's own, not the writer's.
void CatalogueWriter::insertEpisode(const Episode& v, const std::string& normTitle) {
  auto& s =
      statement(episode_,
                "INSERT INTO episodes (id, series_id, playlist_id, season_number, episode_number, title, "
                "norm_title, stream_url, thumbnail_url, plot, duration_seconds, added_at, "
                "container_extension) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Binder(s)
      .text(v.id)
      .text(v.seriesId)
      .text(v.playlistId)
      .integer(v.seasonNumber)
      .integer(v.episodeNumber)
      .text(v.title)
      .text(normTitle)
      .text(v.streamUrl)
      .text(v.thumbnailUrl)
      .text(v.plot)
      .integer(v.durationSeconds)
      .time(v.addedAt)
      .text(v.containerExtension)
      .run();
  // Episodes are grouped by their series id when the carry matches by name.
  if (carry_) carry_->note(CarriedKind::episode, v.id, v.streamUrl, normTitle, v.seriesId);
}

void CatalogueWriter::updatePlaylistCounts(std::int64_t live, std::optional<std::int64_t> vod,
                                           std::optional<std::int64_t> series,
                                           const std::optional<std::string>& epgUrl) {
  // Its row cannot be read: the counts are not said rather than the refresh lost.
  if (unreadable_.contains("playlists")) {
    markNotUpdated({});
    return;
  }
  std::string sql =
      "UPDATE playlists SET live_count = ?, vod_count = COALESCE(?, vod_count), "
      "series_count = COALESCE(?, series_count), last_updated = ?, health = ?";
  // COALESCE keeps an epg_url already stored and fills it only when it is NULL.
  if (epgUrl) sql += ", epg_url = COALESCE(epg_url, ?)";
  sql += " WHERE id = ?";
  // Placeholders follow the order of the string: the five counts and status values, then the
  // optional guide URL, then the id. For example, vod absent binds NULL and COALESCE keeps the
  // stored vod_count.
  SQLite::Statement s(conn_, sql);
  Binder b(s);
  b.integer(live).integer(vod).integer(series).integer(epochMs(utcNow())).text("online");
  if (epgUrl) b.text(*epgUrl);
  b.text(playlistId_).run();
  // An empty list overwrites any lists stored by an earlier, partial refresh.
  markNotUpdated({});
}

void CatalogueWriter::markNotUpdated(const std::vector<OptionalPanelList>& lists) {
  // Kept in the settings table: not said rather than the refresh lost.
  if (unreadable_.contains("settings")) return;
  // The lists are written on this connection, inside the caller's transaction.
  NotUpdatedLists::store(conn_, playlistId_, lists);
}

std::int64_t CatalogueWriter::count(CatalogueTable table) {
  SQLite::Statement s(conn_,
                      "SELECT COUNT(*) c FROM " + std::string(tableName(table)) + " WHERE playlist_id = ?");
  s.bind(1, playlistId_);
  s.executeStep();
  // COUNT(*) always yields one row, so the result of executeStep is not checked.
  return s.getColumn("c").getInt64();
}

}  // namespace kelv
