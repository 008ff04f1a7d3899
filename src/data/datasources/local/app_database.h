#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <SQLiteCpp/Database.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace kelv {

// The one database file, with two connections: the UI thread's `db()` only
// reads (WAL readers never wait), and a writer thread runs every write as a
// job, one at a time, each in one transaction. So two imports never
// interleave and the UI thread never waits for the write lock.
class AppDatabase {
 public:
  static constexpr const char* kFileName = "quorvanta.db";

  // Opens (creating directory and file as needed) and migrates. Throws on failure.
  static std::shared_ptr<AppDatabase> open(const QString& directory);

  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  // The UI thread's connection: short, indexed reads only.
  [[nodiscard]] SQLite::Database& db() noexcept { return *reader_; }
  [[nodiscard]] const QString& path() const noexcept { return path_; }
  // A separate read-only connection for a worker thread (long scans, search).
  [[nodiscard]] std::unique_ptr<SQLite::Database> openReader() const;

  // Runs `job(SQLite::Database&)` on the writer thread inside one transaction;
  // its result (or its exception) comes back to the awaiting coroutine.
  // GCC 12 destroys a capturing lambda built inside a co_await expression
  // twice: name the job first, then `co_await db->write(std::move(job))`.
  template <class F>
  auto write(F&& job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>&, SQLite::Database&>>;

  // BEGIN; action; COMMIT — or ROLLBACK and rethrow the action's own error.
  // Synchronous, never nested, no waits inside.
  template <class F>
  static auto transaction(SQLite::Database& conn, F&& action) -> std::invoke_result_t<F&, SQLite::Database&>;

  // Reports the current "PRAGMA user_version".
  [[nodiscard]] int userVersion();

 private:
  AppDatabase(QString path, std::unique_ptr<SQLite::Database> reader,
              std::unique_ptr<SQLite::Database> writer);
  static void migrate(SQLite::Database& conn);

  QString path_;
  std::unique_ptr<SQLite::Database> reader_;
  std::unique_ptr<SQLite::Database> writer_;
  std::unique_ptr<QThreadPool> writerPool_;
};

// The start-up step: the file in the application-support directory.
QCoro::Task<std::shared_ptr<AppDatabase>> openAppDatabase(QString directory);

template <class F>
auto AppDatabase::transaction(SQLite::Database& conn, F&& action)
    -> std::invoke_result_t<F&, SQLite::Database&> {
  using R = std::invoke_result_t<F&, SQLite::Database&>;
  conn.exec("BEGIN;");
  try {
    if constexpr (std::is_void_v<R>) {
      action(conn);
      conn.exec("COMMIT;");
    } else {
      R result = action(conn);
      conn.exec("COMMIT;");
      return result;
    }
  } catch (...) {
    try {
      conn.exec("ROLLBACK;");
    } catch (...) {
      // The original error is the one the caller needs.
    }
    throw;
  }
}

namespace detail {

template <class R>
struct WriteOutcome {
  std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
  std::exception_ptr error;
};

template <class R>
QCoro::Task<R> awaitWrite(QFuture<WriteOutcome<R>> future) {
  WriteOutcome<R> out = co_await future;
  if (out.error) std::rethrow_exception(out.error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*out.value);
}

}  // namespace detail

template <class F>
auto AppDatabase::write(F&& job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>&, SQLite::Database&>> {
  using Job = std::decay_t<F>;
  using R = std::invoke_result_t<Job&, SQLite::Database&>;
  SQLite::Database* conn = writer_.get();
  auto future = QtConcurrent::run(writerPool_.get(), [conn, job = Job(std::forward<F>(job))]() mutable {
    detail::WriteOutcome<R> out;
    try {
      if constexpr (std::is_void_v<R>) {
        transaction(*conn, job);
        out.value = true;
      } else {
        out.value.emplace(transaction(*conn, job));
      }
    } catch (...) {
      out.error = std::current_exception();
    }
    return out;
  });
  return detail::awaitWrite<R>(std::move(future));
}

}  // namespace kelv
