#include "data/datasources/local/catalogue_repair.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/lost_episodes.h"
#include "data/datasources/local/lost_names.h"
#include "data/datasources/local/readable_rows.h"
#include "data/datasources/local/schema_v1.h"
#include "data/datasources/local/sql_statement.h"

#include <QString>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <memory>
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

// Forgets the table and its indexes without reading their pages (dropping
// it would free them one by one, and a damaged one cannot be read).
void forget(SQLite::Database& conn, std::string_view table) {
  conn.exec("PRAGMA writable_schema = ON");
  sql::execute(conn, "DELETE FROM sqlite_schema WHERE tbl_name = ?", table);
  conn.exec("PRAGMA writable_schema = RESET");
  conn.exec("PRAGMA writable_schema = OFF");
}

// Binds a value read on one connection to a statement of another.
void bindColumn(SQLite::Statement& statement, int index, const SQLite::Column& value) {
  switch (value.getType()) {
    case SQLITE_INTEGER:
      statement.bind(index, value.getInt64());
      break;
    case SQLITE_FLOAT:
      statement.bind(index, value.getDouble());
      break;
    case SQLITE_TEXT:
      statement.bind(index, value.getString());
      break;
    case SQLITE_BLOB:
      statement.bind(index, value.getBlob(), value.getBytes());
      break;
    default:
      statement.bind(index);
  }
}

struct Copied {
  std::int64_t rows = 0;
  std::optional<std::int64_t> lost;
};

// Copies each row of `table` that `source` can still read into the new
// table of that name on `conn`, its rowid kept.
Copied copyReadable(SQLite::Database& source, SQLite::Database& conn, std::string_view table) {
  std::unique_ptr<SQLite::Statement> insert;
  Copied copied;
  std::int64_t refused = 0;
  const ReadableRows::Walk walk = ReadableRows::forEach(source, table, "*", [&](SQLite::Statement& row) {
    if (!insert) {
      std::string columns = "rowid";
      std::string values = "?";
      for (int i = 1; i < row.getColumnCount(); ++i) {
        columns += std::string(", \"") + row.getColumnName(i) + "\"";
        values += ", ?";
      }
      insert = std::make_unique<SQLite::Statement>(
          conn, "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + values + ")");
    }
    for (int i = 0; i < row.getColumnCount(); ++i) bindColumn(*insert, i + 1, row.getColumn(i));
    try {
      insert->exec();
      ++copied.rows;
    } catch (const SQLite::Exception& e) {
      // A row whose parent was on a damaged page (an episode of a lost
      // series) cannot go back.
      if ((e.getErrorCode() & 0xff) != SQLITE_CONSTRAINT) throw;
      ++refused;
    }
    (void)insert->tryReset();
  });
  copied.lost = ReadableRows::lost(source, table, walk);
  if (copied.lost) *copied.lost += refused;
  return copied;
}

// The playlists' counts of what a remake of `tables` left.
void countWhatIsLeft(SQLite::Database& conn, const std::vector<std::string_view>& tables) {
  static constexpr std::pair<std::string_view, std::string_view> kCounts[] = {
      {"channels", "live_count"}, {"vod_items", "vod_count"}, {"series", "series_count"}};
  std::string assignments;
  for (const auto& [table, column] : kCounts) {
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) continue;
    if (!assignments.empty()) assignments += ", ";
    assignments += std::string(column) + " = (SELECT COUNT(*) FROM " + std::string(table) +
                   " t WHERE t.playlist_id = playlists.id)";
  }
  if (!assignments.empty()) conn.exec("UPDATE playlists SET " + assignments);
}

}  // namespace

std::optional<std::int64_t> countLost(SQLite::Database& conn, const std::vector<std::string>& tables) {
  std::int64_t lost = 0;
  for (const std::string& table : tables) {
    if (!isCatalogue(table)) continue;
    const auto walk = ReadableRows::forEach(conn, table, "NULL", [](SQLite::Statement&) {});
    const auto missing = ReadableRows::lost(conn, table, walk);
    if (!missing) return std::nullopt;
    lost += *missing;
  }
  return lost;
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

void remake(SQLite::Database& conn, const DamagedTables& damaged) {
  // The rows are read on a connection of their own: this one could write
  // nothing more once a read met a damaged page. It reads what was last
  // committed, none of this job's changes.
  SQLite::Database source(conn.getFilename(), SQLite::OPEN_READONLY);
  source.setBusyTimeout(10000);
  std::vector<std::string_view> remade;
  // In the order of the script: a series before its seasons and episodes.
  for (const std::string_view table : kCatalogueTables) {
    const auto& tables = damaged.catalogue;
    // Another refresh's repair may have made it again since it was found.
    if (std::find(tables.begin(), tables.end(), table) == tables.end() || intact(source, table)) continue;
    const std::vector<std::string> definition = definitionOf(table);
    forget(conn, table);
    conn.exec(definition.front());
    const Copied copied = copyReadable(source, conn, table);
    // Built once over the rows rather than row by row.
    for (std::size_t i = 1; i < definition.size(); ++i) conn.exec(definition[i]);
    remade.push_back(table);
    const QString name = QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size()));
    AppLogger::instance().warning(
        lcData(), copied.lost ? QStringLiteral("catalogue table %1 was damaged: made again with the %2 rows "
                                               "that could be read, %3 lost")
                                    .arg(name)
                                    .arg(copied.rows)
                                    .arg(*copied.lost)
                              : QStringLiteral("catalogue table %1 was damaged: made again with the %2 rows "
                                               "that could be read")
                                    .arg(name)
                                    .arg(copied.rows));
  }
  // Seasons of series that were lost go too, as the series' delete would
  // have taken them (a refresh writes them again, and would clash with
  // them). Episodes stay until their playlist's refresh, which first hands
  // the user's positions in them on.
  if (std::find(remade.begin(), remade.end(), "series") != remade.end()) {
    conn.exec("DELETE FROM seasons WHERE series_id NOT IN (SELECT id FROM series)");
  }
  const auto& user = damaged.user;
  const auto userDamaged = [&user](std::string_view table) {
    return std::find(user.begin(), user.end(), table) != user.end();
  };
  if (!userDamaged("playlists")) countWhatIsLeft(conn, remade);
  // A write that meets a damaged page could write nothing more: the note
  // goes only where both tables it reads and writes are whole.
  if (userDamaged("playlists") || userDamaged("settings")) return;
  if (std::find(remade.begin(), remade.end(), "episodes") != remade.end()) LostEpisodes::note(source, conn);
  for (const std::string_view table : remade) LostNames::note(source, conn, table);
}

}  // namespace kelv::CatalogueRepair
