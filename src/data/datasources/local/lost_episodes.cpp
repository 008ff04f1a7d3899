/*
 * Keeps, per Xtream playlist, the series whose episodes a rebuild of the episodes table lost, as a
 * JSON array of series ids in one settings row. `note` compares each series' episode count in the
 * old table's index (`source`) with the rebuilt table (`conn`) and finds the series' playlist. It
 * merges the series it keeps into what is already stored. `read` returns only the stored ids whose
 * series row still belongs to that playlist, and `store` writes the list or deletes the row.
 */
#include "data/datasources/local/lost_episodes.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/sql_statement.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace kelv::LostEpisodes {

namespace {

// Episodes per series.
std::map<std::string, std::int64_t> countPerSeries(SQLite::Database& conn, const char* sql) {
  std::map<std::string, std::int64_t> counts;
  SQLite::Statement query(conn, sql);
  while (query.executeStep()) counts[query.getColumn(0).getString()] = query.getColumn(1).getInt64();
  return counts;
}

// The playlist of a series: from its row, or where that was lost too (its
// episodes then go with it), from one of its episodes that can still be read.
std::optional<std::string> playlistOf(SQLite::Database& source, SQLite::Database& conn,
                                      const std::string& seriesId) {
  auto row = sql::prepare(conn, "SELECT playlist_id FROM series WHERE id = ?", seriesId);
  // The rebuilt `conn` is asked first. The fallback reads the old table, which may be damaged:
  // damage yields no playlist, and any other error propagates.
  if (row.executeStep()) return row.getColumn(0).getString();
  try {
    auto episode =
        sql::prepare(source, "SELECT playlist_id FROM episodes WHERE series_id = ? LIMIT 1", seriesId);
    if (episode.executeStep()) return episode.getColumn(0).getString();
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
  }
  return std::nullopt;
}

std::vector<std::string> stored(SQLite::Database& conn, const std::string& playlistId) {
  std::vector<std::string> ids;
  auto query = sql::prepare(conn, "SELECT value FROM settings WHERE key = ?", key(playlistId));
  if (!query.executeStep()) return ids;
  // Parsed with exceptions off, so malformed text gives a value that is no array, and the list
  // comes back empty.
  const auto json = nlohmann::json::parse(query.getColumn(0).getString(), nullptr, false);
  if (!json.is_array()) return ids;
  for (const auto& element : json) {
    // Non-string elements are passed by rather than failing the whole note.
    if (element.is_string()) ids.push_back(element.get<std::string>());
  }
  return ids;
}

}  // namespace

std::string key(const std::string& playlistId) { return std::string(kKeyPrefix) + playlistId; }

void note(SQLite::Database& source, SQLite::Database& conn) {
  std::map<std::string, std::int64_t> before;
  try {
    // Answered from the index alone, which the table's damage leaves whole.
    before = countPerSeries(source,
                            "SELECT series_id, COUNT(*) FROM episodes INDEXED BY idx_episodes_series "
                            "GROUP BY series_id");
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
    // The index is damaged as well, so no counts exist to compare, and the whole note is
    // abandoned.
    AppLogger::instance().warning(lcData(), QStringLiteral("the series of the lost episodes are not known"),
                                  e);
    return;
  }
  const auto after = countPerSeries(conn, "SELECT series_id, COUNT(*) FROM episodes GROUP BY series_id");
  std::map<std::string, std::vector<std::string>> lost;
  for (const auto& [series, count] : before) {
    const auto kept = after.find(series);
    // For example, if the index counts 12 episodes for a series and the new table holds 9, the
    // series is noted. If the new table holds 12, it is skipped, and a series missing from `after`
    // is always noted.
    if (kept != after.end() && kept->second >= count) continue;
    const std::optional<std::string> playlistId = playlistOf(source, conn, series);
    // A series whose playlist cannot be found anywhere is dropped silently.
    if (!playlistId) continue;
    auto panel =
        sql::prepare(conn, "SELECT 1 FROM playlists WHERE id = ? AND source_type = 'xtream'", *playlistId);
    // Only Xtream playlists are noted; series of other playlist types are left out.
    if (panel.executeStep()) lost[*playlistId].push_back(series);
  }
  for (auto& [playlistId, series] : lost) {
    std::vector<std::string> all = stored(conn, playlistId);
    for (std::string& id : series) {
      // Merges without duplicates and keeps the stored order: stored [a, b] plus lost [b, c] gives
      // [a, b, c].
      if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(std::move(id));
    }
    store(conn, playlistId, all);
  }
}

std::vector<std::string> read(SQLite::Database& conn, const std::string& playlistId) {
  std::vector<std::string> ids = stored(conn, playlistId);
  // Ids whose series is gone, or now belongs to another playlist, are filtered from the result
  // only; the stored row keeps them.
  std::erase_if(ids, [&](const std::string& id) {
    auto series = sql::prepare(conn, "SELECT 1 FROM series WHERE id = ? AND playlist_id = ?", id, playlistId);
    return !series.executeStep();
  });
  return ids;
}

void store(SQLite::Database& conn, const std::string& playlistId, const std::vector<std::string>& seriesIds) {
  // An empty list removes the row rather than storing "[]".
  if (seriesIds.empty()) {
    sql::execute(conn, "DELETE FROM settings WHERE key = ?", key(playlistId));
    return;
  }
  // Upsert: replaces any earlier value for this playlist's key.
  sql::execute(conn,
               "INSERT INTO settings (key, value) VALUES (?, ?) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               key(playlistId), nlohmann::json(seriesIds).dump());
}

}  // namespace kelv::LostEpisodes
