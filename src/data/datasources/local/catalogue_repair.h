#pragma once

#include "data/datasources/local/database_health.h"

#include <SQLiteCpp/Database.h>

#include <string>
#include <string_view>
#include <vector>

// The catalogue tables hold only what imports wrote from their sources, so a
// refresh can stand in for one whose pages cannot be read: such a table is
// made again, empty, for the import under way to fill. A table is made again
// only when SQLite's own check finds it damaged, and tables of the user's own
// data (profiles, favourites, groups, history, settings) are never touched.
namespace kelv::CatalogueRepair {

// The tables SQLite's check finds damaged (in a table or one of its
// indexes). On a reader: a write transaction that has met a damaged page can
// write nothing more.
DamagedTables findDamaged(SQLite::Database& conn);

// Whether a refresh makes `table` again when it is damaged.
[[nodiscard]] bool isCatalogue(std::string_view table) noexcept;

// Inside a write job that has read none of them: makes the tables again,
// empty. Their old pages cannot be read to be freed, so they stay unused in
// the file.
void remake(SQLite::Database& conn, const std::vector<std::string>& tables);

}  // namespace kelv::CatalogueRepair
