#include "data/datasources/local/catalogue_repair.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/readable_rows.h"
#include "data/datasources/local/schema_v1.h"
#include "data/datasources/local/sql_statement.h"

#include <QString>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace kelv::CatalogueRepair {

namespace {

constexpr std::array<std::string_view, 8> kCatalogueTables = {
    "categories", "channels", "vod_items", "series", "seasons", "episodes", "epg_programs", "epg_meta"};

// Whether SQLite's check of the table's and its indexes' pages finds nothing wrong.
bool intact(SQLite::Database& conn, std::string_view table) {
  try {
    SQLite::Statement check(conn, "PRAGMA quick_check(" + std::string(table) + ")");
    int rows = 0;
    bool ok = true;
    while (check.executeStep()) {
      ++rows;
      ok = ok && check.getColumn(0).getString() == "ok";
    }
    return ok && rows == 1;
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
    return false;
  }
}

// The statements of the version-1 script that make `table` and its indexes.
std::vector<std::string> definitionOf(std::string_view table) {
  const std::string asTable = "CREATE TABLE " + std::string(table) + " (";
  const std::string asIndex = " ON " + std::string(table) + "(";
  std::vector<std::string> out;
  std::string_view script(kSchemaV1);
  while (!script.empty()) {
    const std::size_t end = script.find(';');
    std::string_view statement = script.substr(0, end);
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    while (!statement.empty() && (statement.front() == '\n' || statement.front() == ' ')) {
      statement.remove_prefix(1);
    }
    if (statement.starts_with(asTable) ||
        (statement.starts_with("CREATE INDEX") && statement.find(asIndex) != std::string_view::npos)) {
      out.emplace_back(statement);
    }
  }
  return out;
}

// Forgets the table without reading its pages (dropping it would free them
// one by one, and a damaged one cannot be read), then makes it anew.
void remakeOne(SQLite::Database& conn, std::string_view table) {
  conn.exec("PRAGMA writable_schema = ON");
  sql::execute(conn, "DELETE FROM sqlite_schema WHERE tbl_name = ?", table);
  conn.exec("PRAGMA writable_schema = RESET");
  conn.exec("PRAGMA writable_schema = OFF");
  for (const std::string& statement : definitionOf(table)) conn.exec(statement);
}

// The flags kept by a remake wait for their playlist's refresh in a
// temporary table of the writer connection, which every write job uses.
void keepFlags(SQLite::Database& conn, const std::vector<ChannelFlags>& flags) {
  conn.exec(
      "CREATE TABLE IF NOT EXISTS temp.repaired_channel_flags (id TEXT PRIMARY KEY, "
      "playlist_id TEXT NOT NULL, stream_url TEXT NOT NULL, hidden INTEGER NOT NULL, pinned INTEGER NOT "
      "NULL)");
  SQLite::Statement insert(conn, "INSERT OR REPLACE INTO temp.repaired_channel_flags VALUES (?, ?, ?, ?, ?)");
  for (const ChannelFlags& each : flags) {
    insert.bind(1, each.id);
    insert.bind(2, each.playlistId);
    insert.bind(3, each.streamUrl);
    insert.bind(4, each.hidden ? 1 : 0);
    insert.bind(5, each.pinned ? 1 : 0);
    insert.exec();
    insert.reset();
  }
}

}  // namespace

std::vector<ChannelFlags> readableChannelFlags(SQLite::Database& conn) {
  std::vector<ChannelFlags> flags;
  (void)ReadableRows::forEach(conn, "channels", "id, playlist_id, stream_url, hidden, pinned",
                              [&flags](SQLite::Statement& row) {
                                const bool hidden = row.getColumn(4).getInt64() != 0;
                                const bool pinned = row.getColumn(5).getInt64() != 0;
                                if (hidden || pinned) {
                                  flags.push_back({row.getColumn(1).getString(), row.getColumn(2).getString(),
                                                   row.getColumn(3).getString(), hidden, pinned});
                                }
                              });
  return flags;
}

bool isCatalogue(std::string_view table) noexcept {
  return std::find(kCatalogueTables.begin(), kCatalogueTables.end(), table) != kCatalogueTables.end();
}

DamagedTables findDamaged(SQLite::Database& conn) {
  std::vector<std::string> tables;
  {
    SQLite::Statement names(
        conn,
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name");
    while (names.executeStep()) tables.push_back(names.getColumn(0).getString());
  }
  DamagedTables damaged;
  for (const std::string& table : tables) {
    if (intact(conn, table)) continue;
    (isCatalogue(table) ? damaged.catalogue : damaged.user).push_back(table);
  }
  return damaged;
}

void remake(SQLite::Database& conn, const std::vector<std::string>& tables,
            const std::vector<ChannelFlags>& flags) {
  for (const std::string& table : tables) {
    if (!isCatalogue(table)) continue;
    remakeOne(conn, table);
    AppLogger::instance().warning(
        lcData(), QStringLiteral("catalogue table %1 was damaged: made again, empty, for the refresh to fill")
                      .arg(QString::fromStdString(table)));
  }
  // Seasons of series that went with a remade table go too, as the series'
  // delete would have taken them (a refresh writes them again, and would
  // clash with them). Episodes stay until their playlist's refresh, which
  // first hands the user's positions in them on.
  if (std::find(tables.begin(), tables.end(), "series") != tables.end()) {
    conn.exec("DELETE FROM seasons WHERE series_id NOT IN (SELECT id FROM series)");
  }
  if (!flags.empty() && std::find(tables.begin(), tables.end(), "channels") != tables.end())
    keepFlags(conn, flags);
}

void restoreChannelFlags(SQLite::Database& conn, const std::string& playlistId, bool byId) {
  SQLite::Statement kept(conn, "SELECT 1 FROM temp.sqlite_schema WHERE name = 'repaired_channel_flags'");
  if (!kept.executeStep()) return;
  sql::execute(
      conn,
      byId ? "UPDATE channels SET hidden = f.hidden, pinned = f.pinned FROM temp.repaired_channel_flags f "
             "WHERE f.playlist_id = ?1 AND channels.playlist_id = ?1 AND channels.id = f.id"
           : "UPDATE channels SET hidden = f.hidden, pinned = f.pinned FROM temp.repaired_channel_flags f "
             "WHERE f.playlist_id = ?1 AND channels.playlist_id = ?1 AND channels.stream_url = f.stream_url",
      playlistId);
  sql::execute(conn, "DELETE FROM temp.repaired_channel_flags WHERE playlist_id = ?", playlistId);
}

}  // namespace kelv::CatalogueRepair
