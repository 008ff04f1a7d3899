#pragma once

#include "data/datasources/local/database_health.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The catalogue tables hold what imports wrote from their sources, and the
// hidden and pinned flags the user set on channels. One whose pages cannot
// all be read is made again with every row that can still be read, as they
// were: only the rows on the damaged pages are lost, and a refresh brings
// those back. A table is made again only when SQLite's own check finds it
// damaged, and tables of the user's own data (profiles, favourites, groups,
// history, settings) are never touched.
namespace kelv::CatalogueRepair {

// The tables SQLite's check finds damaged (in a table or one of its
// indexes). On a reader: a write transaction that has met a damaged page can
// write nothing more.
DamagedTables findDamaged(SQLite::Database& conn);

// On a reader: how many rows of the damaged catalogue `tables` cannot be
// read; absent when some table's could not be counted.
[[nodiscard]] std::optional<std::int64_t> countLost(SQLite::Database& conn,
                                                    const std::vector<std::string>& tables);

// Whether a refresh makes `table` again when it is damaged.
[[nodiscard]] bool isCatalogue(std::string_view table) noexcept;

// Inside a write job that has read none of their pages: makes each damaged
// catalogue table of `damaged` again with every row that can still be read
// of it, rowids, ids and flags as they were, and sets the playlists' counts
// to what is left (unless the playlists are damaged too). The old pages
// cannot be read to be freed, so they stay unused in the file.
void remake(SQLite::Database& conn, const DamagedTables& damaged);

}  // namespace kelv::CatalogueRepair
