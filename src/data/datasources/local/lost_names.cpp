/*
 * Notes what the old table's indexes still know of each channel or movie row that a rebuild could
 * not read. Lost rows are the rowids the old primary-key index lists but the rebuilt table lacks.
 * Their id, normalised name, playlist and category are then gathered from three index-only scans
 * matched by rowid. The results are merged per non-Xtream playlist into a JSON object (id to
 * [name, category]) in one settings row, which `read` decodes and `forget` removes.
 */
#include "data/datasources/local/lost_names.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/sql_statement.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>

namespace kelv::LostNames {

namespace {

// Three queries that each return the rowid first, then the indexed columns, so the scans can be
// joined by rowid.
struct Indexes {
  const char* ids;
  const char* names;
  const char* places;
};

// Only channels and vod_items have such a set; for any other table `note` does nothing.
std::optional<Indexes> indexesOf(std::string_view table) {
  // Each read from the index alone, which the table's damage leaves whole.
  if (table == "channels") {
    return Indexes{
        "SELECT rowid, id FROM channels INDEXED BY sqlite_autoindex_channels_1",
        "SELECT rowid, norm_name FROM channels INDEXED BY idx_channels_norm_name",
        "SELECT rowid, playlist_id, category_id FROM channels INDEXED BY idx_channels_playlist_cat"};
  }
  if (table == "vod_items") {
    return Indexes{"SELECT rowid, id FROM vod_items INDEXED BY sqlite_autoindex_vod_items_1",
                   "SELECT rowid, norm_title FROM vod_items INDEXED BY idx_vod_norm_title",
                   "SELECT rowid, playlist_id, category_id FROM vod_items INDEXED BY idx_vod_playlist_cat"};
  }
  return std::nullopt;
}

std::string key(const std::string& playlistId) { return std::string(kKeyPrefix) + playlistId; }

// `category_id` is nullable, and a null must stay distinct from an empty string.
std::optional<std::string> textOrNull(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

nlohmann::json stored(SQLite::Database& conn, const std::string& playlistId) {
  auto query = sql::prepare(conn, "SELECT value FROM settings WHERE key = ?", key(playlistId));
  if (!query.executeStep()) return nlohmann::json::object();
  auto json = nlohmann::json::parse(query.getColumn(0).getString(), nullptr, false);
  // A missing, malformed or non-object value starts from an empty object.
  return json.is_object() ? json : nlohmann::json::object();
}

}  // namespace

void note(SQLite::Database& source, SQLite::Database& conn, std::string_view table) {
  const std::optional<Indexes> indexes = indexesOf(table);
  if (!indexes) return;
  std::set<std::int64_t> kept;
  {
    // The rowids the rebuilt table holds; every other rowid in the old index counts as lost.
    SQLite::Statement rows(conn, "SELECT rowid FROM " + std::string(table));
    while (rows.executeStep()) kept.insert(rows.getColumn(0).getInt64());
  }
  struct Row {
    std::string id;
    std::optional<std::string> norm;
    std::string playlistId;
    std::optional<std::string> category;
  };
  std::map<std::int64_t, Row> lost;
  try {
    SQLite::Statement ids(source, indexes->ids);
    while (ids.executeStep()) {
      const std::int64_t rowid = ids.getColumn(0).getInt64();
      if (!kept.contains(rowid)) lost[rowid].id = ids.getColumn(1).getString();
    }
    // Nothing was lost, so the name and place indexes are not scanned at all.
    if (lost.empty()) return;
    SQLite::Statement names(source, indexes->names);
    while (names.executeStep()) {
      // A lost row this index does not list keeps an empty `norm` and is skipped below.
      if (auto it = lost.find(names.getColumn(0).getInt64()); it != lost.end())
        it->second.norm = names.getColumn(1).getString();
    }
    SQLite::Statement places(source, indexes->places);
    while (places.executeStep()) {
      if (auto it = lost.find(places.getColumn(0).getInt64()); it != lost.end()) {
        it->second.playlistId = places.getColumn(1).getString();
        it->second.category = textOrNull(places.getColumn(2));
      }
    }
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
    AppLogger::instance().warning(lcData(), QStringLiteral("the names of the lost rows are not known"), e);
    return;
  }
  std::map<std::string, nlohmann::json> notes;
  for (const auto& [rowid, row] : lost) {
    // A row needs both a playlist and a name to be bound again later, so rows missing either are
    // dropped.
    if (row.playlistId.empty() || !row.norm) continue;
    auto it = notes.find(row.playlistId);
    if (it == notes.end()) {
      // A panel's ids are its own and name the same item after a refresh.
      auto m3u = sql::prepare(conn, "SELECT 1 FROM playlists WHERE id = ? AND source_type <> 'xtream'",
                              row.playlistId);
      // Xtream playlists, and playlists with no row, get no note; the next lost row of the same
      // playlist queries again.
      if (!m3u.executeStep()) continue;
      // New entries merge into the stored object, and a repeated id replaces the earlier entry.
      it = notes.emplace(row.playlistId, stored(conn, row.playlistId)).first;
    }
    it->second[row.id] = nlohmann::json::array(
        {*row.norm, row.category ? nlohmann::json(*row.category) : nlohmann::json(nullptr)});
  }
  for (const auto& [playlistId, json] : notes) {
    sql::execute(conn,
                 "INSERT INTO settings (key, value) VALUES (?, ?) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 key(playlistId), json.dump());
  }
}

std::unordered_map<std::string, Known> read(SQLite::Database& conn, const std::string& playlistId) {
  std::unordered_map<std::string, Known> known;
  const nlohmann::json noted = stored(conn, playlistId);
  for (const auto& [id, value] : noted.items()) {
    // Entries not shaped as [string, string-or-null] are passed by, and a category that is not a
    // string reads as absent.
    if (!value.is_array() || value.size() != 2 || !value[0].is_string()) continue;
    Known each{value[0].get<std::string>(), std::nullopt};
    if (value[1].is_string()) each.category = value[1].get<std::string>();
    known.emplace(id, std::move(each));
  }
  return known;
}

void forget(SQLite::Database& conn, const std::string& playlistId) {
  sql::execute(conn, "DELETE FROM settings WHERE key = ?", key(playlistId));
}

}  // namespace kelv::LostNames
