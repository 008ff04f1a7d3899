#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <SQLiteCpp/Database.h>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace kelv {

// The one database file, with its connections: the UI thread's `db()` only
// reads, and only short indexed reads (WAL readers never wait); longer reads
// run on reader threads through `read`, each thread with a read-only
// connection; a writer thread runs every write as a job, one at a time, each
// in one transaction. So two imports never interleave and the UI thread never
// waits for the write lock or a long scan.
class AppDatabase {
 public:
  static constexpr const char* kFileName = "quorvanta.db";
  // Reads that may run at once; each holds one connection while it runs.
  static constexpr int kReaderThreads = 2;

  // Opens (creating directory and file as needed) and migrates. Throws on failure.
  static std::shared_ptr<AppDatabase> open(const QString& directory);

  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  // The UI thread's connection: short, indexed reads only. It refuses writes
  // (query_only), and another thread asking for it is a programming error.
  [[nodiscard]] SQLite::Database& db();
  [[nodiscard]] const QString& path() const noexcept { return path_; }
  // A separate read-only connection for a worker thread (long scans, search).
  [[nodiscard]] std::unique_ptr<SQLite::Database> openReader() const;

  // Runs `job(SQLite::Database&)` on a reader thread with a read-only
  // connection; its result (or its exception) comes back to the awaiting
  // coroutine on the calling thread. The job captures what it needs by value:
  // its caller may be gone when it runs.
  template <class F>
  auto read(F&& job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>&, SQLite::Database&>>;

  // Runs `job(SQLite::Database&)` on the writer thread inside one transaction;
  // its result (or its exception) comes back to the awaiting coroutine.
  // GCC 12 destroys a capturing lambda built inside a co_await expression
  // twice: name the job first, then `co_await db->write(std::move(job))`.
  template <class F>
  auto write(F&& job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>&, SQLite::Database&>>;

  // BEGIN; action; COMMIT — or ROLLBACK and rethrow the action's own error.
  // Synchronous, never nested, no waits inside; only on the writer thread
  // with its connection (anything else throws std::logic_error).
  template <class F>
  static auto transaction(SQLite::Database& conn, F&& action) -> std::invoke_result_t<F&, SQLite::Database&>;

  // Reports the current "PRAGMA user_version".
  [[nodiscard]] int userVersion();

 private:
  AppDatabase(QString path, std::unique_ptr<SQLite::Database> reader,
              std::unique_ptr<SQLite::Database> writer);
  static void migrate(SQLite::Database& conn);
  // A reader connection for the calling reader thread: an idle one, or a new one.
  [[nodiscard]] std::unique_ptr<SQLite::Database> takeReader();
  void returnReader(std::unique_ptr<SQLite::Database> conn);

  QString path_;
  QThread* owner_;
  std::unique_ptr<SQLite::Database> reader_;
  std::unique_ptr<SQLite::Database> writer_;
  std::unique_ptr<QThreadPool> writerPool_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<SQLite::Database>> idleReaders_;
  std::unique_ptr<QThreadPool> readerPool_;
};

// The start-up step: the file in the application-support directory.
QCoro::Task<std::shared_ptr<AppDatabase>> openAppDatabase(QString directory);

namespace detail {

// Throws std::logic_error unless the calling thread is running a write job
// on `conn` (and stops a debug build at the call).
void requireWriterConnection(const SQLite::Database& conn);

// Marks the calling thread as the writer of `conn` while it lives.
class WriterScope {
 public:
  explicit WriterScope(const SQLite::Database& conn);
  ~WriterScope();
  WriterScope(const WriterScope&) = delete;
  WriterScope& operator=(const WriterScope&) = delete;

 private:
  const SQLite::Database* previous_;
};

}  // namespace detail

template <class F>
auto AppDatabase::transaction(SQLite::Database& conn, F&& action)
    -> std::invoke_result_t<F&, SQLite::Database&> {
  using R = std::invoke_result_t<F&, SQLite::Database&>;
  detail::requireWriterConnection(conn);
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
struct JobOutcome {
  std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
  std::exception_ptr error;
};

// Runs `job` and keeps its result or its exception for the awaiting side.
template <class R, class F>
JobOutcome<R> runJob(F& job) noexcept {
  JobOutcome<R> out;
  try {
    if constexpr (std::is_void_v<R>) {
      job();
      out.value = true;
    } else {
      out.value.emplace(job());
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  return out;
}

template <class R>
QCoro::Task<R> awaitOutcome(QFuture<JobOutcome<R>> future) {
  JobOutcome<R> out = co_await future;
  if (out.error) std::rethrow_exception(out.error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*out.value);
}

// Requires the thread that opened the database (the UI thread): tasks resume
// on the thread that awaits them, and the UI connection is that thread's.
void requireOwnerThread(const QThread* owner, const char* what);

}  // namespace detail

template <class F>
auto AppDatabase::read(F&& job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>&, SQLite::Database&>> {
  using Job = std::decay_t<F>;
  using R = std::invoke_result_t<Job&, SQLite::Database&>;
  detail::requireOwnerThread(owner_, "read");
  auto future = QtConcurrent::run(readerPool_.get(), [this, job = Job(std::forward<F>(job))]() mutable {
    auto leased = [this, &job]() -> R {
      struct Lease {
        AppDatabase& db;
        std::unique_ptr<SQLite::Database> conn;
        ~Lease() { db.returnReader(std::move(conn)); }
      } lease{*this, takeReader()};
      return job(*lease.conn);
    };
    return detail::runJob<R>(leased);
  });
  return detail::awaitOutcome<R>(std::move(future));
}

template <class F>
auto AppDatabase::write(F&& job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>&, SQLite::Database&>> {
  using Job = std::decay_t<F>;
  using R = std::invoke_result_t<Job&, SQLite::Database&>;
  detail::requireOwnerThread(owner_, "write");
  SQLite::Database* conn = writer_.get();
  auto future = QtConcurrent::run(writerPool_.get(), [conn, job = Job(std::forward<F>(job))]() mutable {
    const detail::WriterScope scope(*conn);
    auto inTransaction = [conn, &job]() -> R { return transaction(*conn, job); };
    return detail::runJob<R>(inTransaction);
  });
  return detail::awaitOutcome<R>(std::move(future));
}

}  // namespace kelv
