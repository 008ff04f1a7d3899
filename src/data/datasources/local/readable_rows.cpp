#include "data/datasources/local/readable_rows.h"

#include "data/datasources/local/database_health.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>

namespace kelv::ReadableRows {

Walk forEach(SQLite::Database& conn, std::string_view table, std::string_view columns,
             const std::function<void(SQLite::Statement&)>& onRow) {
  constexpr int kRun = 512;
  // A seek past the damaged page is searched for at growing distances: a
  // few dozen seeks cross any gap a rowid can make.
  constexpr std::int64_t kLongestSkip = std::int64_t{1} << 48;
  SQLite::Statement rows(conn, "SELECT rowid, " + std::string(columns) + " FROM " + std::string(table) +
                                   " WHERE rowid > ? ORDER BY rowid LIMIT ?");
  // Steps `rows`: false at the end, or where it meets damage (then `damaged`).
  const auto step = [&rows, &conn](bool& damaged) {
    const int code = rows.tryExecuteStep();
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    if (!DatabaseHealth::isDamage(code)) throw SQLite::Exception(conn.getHandle(), code);
    damaged = true;
    return false;
  };
  const auto start = [&rows](std::int64_t after, int limit) {
    (void)rows.tryReset();
    rows.bind(1, after);
    rows.bind(2, limit);
  };
  // Whether the rows after `from` can be reached: the seek there meets no damaged page.
  const auto reachable = [&](std::int64_t from) {
    start(from, 1);
    bool damaged = false;
    (void)step(damaged);
    return !damaged;
  };

  Walk walk;
  // SQLite gives rowids from 1 up; the app never sets one.
  std::int64_t after = 0;
  for (;;) {
    int read = 0;
    bool damaged = false;
    start(after, kRun);
    // Only the read is stepped over: what `onRow` throws is the caller's.
    while (step(damaged)) {
      ++read;
      ++walk.read;
      after = rows.getColumn(0).getInt64();
      onRow(rows);
    }
    if (!damaged) {
      if (read < kRun) return walk;
      continue;
    }
    walk.skipped = true;
    // The rows after `after` lie on a damaged page: the first seek past it,
    // then the nearest one, so that no readable row after it is left out.
    std::int64_t unreachable = after;
    std::int64_t skip = 1;
    while (!reachable(unreachable + skip)) {
      if (skip > kLongestSkip || unreachable > std::numeric_limits<std::int64_t>::max() - 2 * skip)
        return walk;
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
    after = from;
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
