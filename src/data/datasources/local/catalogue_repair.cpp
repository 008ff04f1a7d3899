#include "data/datasources/local/catalogue_repair.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/schema_v1.h"
#include "data/datasources/local/sql_statement.h"

#include <QString>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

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

}  // namespace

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

void remake(SQLite::Database& conn, const std::vector<std::string>& tables) {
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
}

}  // namespace kelv::CatalogueRepair
