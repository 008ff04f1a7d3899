#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Reading what is left of a table with damaged pages, as SQLite's own
// recovery does: rows by rowid in short runs, each run that meets a damaged
// page stepped over, so one bad page costs only the rows on it.
namespace kelv::ReadableRows {

struct Walk {
  std::int64_t read = 0;
  // Whether damage was met and stepped over: some rows could not be read.
  bool skipped = false;
};

// Calls `onRow` with each row of `table` that can still be read, in rowid
// order: column 0 is the rowid, then `columns` (an SQL list such as "*").
// Both names come from the caller's fixed lists. Errors other than damage
// propagate. On a connection that writes nothing in the same transaction: a
// write transaction that meets a damaged page can write nothing more.
Walk forEach(SQLite::Database& conn, std::string_view table, std::string_view columns,
             const std::function<void(SQLite::Statement&)>& onRow);

// How many rows of `table` a walk that read `read` of them could not: the
// count the table's smallest index still holds, less those read; absent when
// no index can be counted either.
[[nodiscard]] std::optional<std::int64_t> lost(SQLite::Database& conn, std::string_view table,
                                               const Walk& walk);

}  // namespace kelv::ReadableRows
