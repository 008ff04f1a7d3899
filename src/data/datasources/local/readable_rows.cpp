#include "data/datasources/local/readable_rows.h"

#include "data/datasources/local/database_health.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace kelv::ReadableRows {

namespace {

// The rowids of `table`, ascending, from the first of its
// indexes that reads whole: an index lives on pages of its own, and holds
// every row's rowid. Absent when none can be read.
std::optional<std::vector<std::int64_t>> indexedRowids(SQLite::Database& conn, std::string_view table) {
  std::vector<std::string> indexes;
  {
    SQLite::Statement list(conn, "SELECT name FROM pragma_index_list(?) WHERE partial = 0");
    list.bind(1, std::string(table));
    while (list.executeStep()) indexes.push_back(list.getColumn(0).getString());
  }
  for (const std::string& index : indexes) {
    try {
      SQLite::Statement scan(conn,
                             "SELECT rowid FROM \"" + std::string(table) + "\" INDEXED BY \"" + index + "\"");
      std::vector<std::int64_t> rowids;
      while (scan.executeStep()) rowids.push_back(scan.getColumn(0).getInt64());
      std::sort(rowids.begin(), rowids.end());
      return rowids;
    } catch (const SQLite::Exception& e) {
      if (!DatabaseHealth::isDamage(e)) throw;
    }
  }
  return std::nullopt;
}

}  // namespace

Walk forEach(SQLite::Database& conn, std::string_view table, std::string_view columns,
             const std::function<void(SQLite::Statement&)>& onRow) {
  constexpr int kRun = 512;
  // Without a readable index, a seek past the damaged page is searched for
  // at growing distances: a few dozen seeks cross any gap a rowid can make.
  constexpr std::int64_t kLongestSkip = std::int64_t{1} << 48;
  // A seek to `rowid >= n` descends to the leaf that would hold n: it meets
  // damage exactly when that leaf (or a page above it) is damaged.
  SQLite::Statement rows(conn, "SELECT rowid, " + std::string(columns) + " FROM " + std::string(table) +
                                   " WHERE rowid >= ? ORDER BY rowid LIMIT ?");
  // Steps `rows`: false at the end, or where it meets damage (then `damaged`).
  const auto step = [&rows, &conn](bool& damaged) {
    const int code = rows.tryExecuteStep();
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    if (!DatabaseHealth::isDamage(code)) throw SQLite::Exception(conn.getHandle(), code);
    damaged = true;
    return false;
  };
  const auto start = [&rows](std::int64_t from, int limit) {
    (void)rows.tryReset();
    rows.bind(1, from);
    rows.bind(2, limit);
  };
  // Whether the row at `from`, or the next one after it, can be reached.
  const auto reachable = [&](std::int64_t from) {
    start(from, 1);
    bool damaged = false;
    (void)step(damaged);
    return !damaged;
  };
  // The smallest rowid after `last` whose seek meets no damage, by the
  // table's own rowids where an index still lists them, each tried in turn.
  std::optional<std::optional<std::vector<std::int64_t>>> indexed;
  const auto nextReachable = [&](std::int64_t last) -> std::optional<std::int64_t> {
    if (!indexed) indexed = indexedRowids(conn, table);
    if (*indexed) {
      const auto& rowids = **indexed;
      for (auto it = std::upper_bound(rowids.begin(), rowids.end(), last); it != rowids.end(); ++it) {
        if (reachable(*it)) return *it;
      }
      return std::nullopt;
    }
    // Only a leaf's range is known to fail: an intact leaf shorter than the
    // skip that crosses it is missed.
    std::int64_t unreachable = last;
    std::int64_t skip = 1;
    while (!reachable(unreachable + skip)) {
      if (skip > kLongestSkip || unreachable > std::numeric_limits<std::int64_t>::max() - 2 * skip)
        return std::nullopt;
      unreachable += skip;
      skip *= 2;
    }
    std::int64_t from = unreachable + skip;
    while (from - unreachable > 1) {
      const std::int64_t middle = unreachable + (from - unreachable) / 2;
      if (reachable(middle)) {
        from = middle;
      } else {
        unreachable = middle;
      }
    }
    return from;
  };

  Walk walk;
  // SQLite gives rowids from 1 up; the app never sets one.
  std::int64_t from = 1;
  for (;;) {
    int read = 0;
    bool damaged = false;
    std::int64_t last = from - 1;
    start(from, kRun);
    // Only the read is stepped over: what `onRow` throws is the caller's.
    while (step(damaged)) {
      ++read;
      ++walk.read;
      last = rows.getColumn(0).getInt64();
      onRow(rows);
    }
    if (last == std::numeric_limits<std::int64_t>::max()) return walk;
    if (!damaged) {
      if (read < kRun) return walk;
      from = last + 1;
      continue;
    }
    walk.skipped = true;
    // The seek to `from` itself met the damage: no row there can be read.
    if (read == 0) last = from;
    const std::optional<std::int64_t> next = nextReachable(last);
    if (!next) return walk;
    from = *next;
  }
}

std::optional<std::int64_t> lost(SQLite::Database& conn, std::string_view table, const Walk& walk) {
  if (!walk.skipped) return 0;
  try {
    // Counted on the smallest index, which the table's damage leaves whole.
    const std::int64_t count = conn.execAndGet("SELECT COUNT(*) FROM " + std::string(table)).getInt64();
    return std::max<std::int64_t>(0, count - walk.read);
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
  }
  return std::nullopt;
}

}  // namespace kelv::ReadableRows
