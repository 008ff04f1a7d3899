#pragma once

#include "data/datasources/local/app_database.h"
#include "support/coro_test.h"

#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

namespace kelv::test {

// A real database file in a temporary folder, removed with the object.
class TempDatabase {
 public:
  TempDatabase() : db(AppDatabase::open(dir.path())) {}

  // Runs `job(SQLite::Database&)` as a write job and waits for it.
  template <class F>
  auto seed(F job) {
    return runTask(db->write(std::move(job)));
  }

  // Waits until every write queued so far has committed: the writer runs
  // its jobs one at a time, in order.
  void drainWrites() {
    seed([](SQLite::Database&) {});
  }

  [[nodiscard]] std::int64_t count(const std::string& sql) { return db->db().execAndGet(sql).getInt64(); }

  // The detail lines of EXPLAIN QUERY PLAN for `sql`, joined by newlines.
  [[nodiscard]] std::string queryPlan(const std::string& sql) {
    SQLite::Statement plan(db->db(), "EXPLAIN QUERY PLAN " + sql);
    std::string out;
    while (plan.executeStep()) out += plan.getColumn(3).getString() + "\n";
    return out;
  }

  QTemporaryDir dir;
  std::shared_ptr<AppDatabase> db;
};

}  // namespace kelv::test
