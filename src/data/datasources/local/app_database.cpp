#include "data/datasources/local/app_database.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/database_errors.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/schema_v1.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace kelv {

namespace detail {

namespace {
// The writer connection whose job the calling thread is running, if any.
thread_local const SQLite::Database* currentWriter = nullptr;
}  // namespace

WriterScope::WriterScope(const SQLite::Database& conn) : previous_(currentWriter) { currentWriter = &conn; }

WriterScope::~WriterScope() { currentWriter = previous_; }

void requireWriterConnection(const SQLite::Database& conn) {
  if (currentWriter == &conn) return;
  Q_ASSERT_X(false, "AppDatabase::transaction", "a transaction outside a write job");
  throw std::logic_error("database writes run as write jobs on the writer thread");
}

void requireOwnerThread(const QThread* owner, const char* what) {
  if (QThread::currentThread() == owner) return;
  Q_ASSERT_X(false, what, "the database used from a thread other than the one that opened it");
  throw std::logic_error(std::string("AppDatabase::") + what + " called from a thread other than its own");
}

}  // namespace detail

namespace {

std::unique_ptr<SQLite::Database> openConnection(const QString& path, int flags) {
  auto conn = std::make_unique<SQLite::Database>(path.toStdString(), flags);
  conn->setBusyTimeout(10000);
  return conn;
}

// What SQLite says when the path names no file it may open, read and write:
// a file without the permissions.
bool isAccessError(int code) noexcept {
  switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

// The disk failing to read the file it holds. The unix file layer says EIO
// (and ENXIO, ERANGE) from a read as CORRUPTFS, other read errors as READ;
// once a connection is open, the pages it cannot read come back as
// SQLITE_CORRUPT, which cannot be told from damage.
bool isReadError(int extendedCode) noexcept {
  return extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ ||
         extendedCode == SQLITE_IOERR_FSTAT || extendedCode == SQLITE_IOERR_CORRUPTFS;
}

// A link at `path` that leads to nothing, said with where it leads.
void refuseMissingLink(const QString& path) {
  const QFileInfo found(path);
  if (found.isSymLink() && !found.exists()) throw DatabaseLinkMissingError(path, found.symLinkTarget());
}

// The data folder, made where missing. A folder on a disk that is not
// mounted is often a link to it, in the folder's place or above it.
void makeFolder(const QString& directory) {
  for (QString at = QDir::cleanPath(QFileInfo(directory).absoluteFilePath()); !QDir(at).isRoot();
       at = QFileInfo(at).path()) {
    refuseMissingLink(at);
  }
  if (!QDir().mkpath(directory)) throw DatabaseInaccessibleError(directory, "cannot create the folder");
}

// Read-only, before the writer opens it: setting WAL mode or migrating would
// already change a file that a later build wrote, or that is damaged. What
// stands there is looked at before SQLite sees it: SQLite creates a new
// database through a link whose target is missing (a data folder on a disk
// that is not mounted), reads a folder as a disk error, and takes an empty
// file for a new database (deleting a write-ahead log beside it).
void checkBeforeOpening(const QString& path) {
  refuseMissingLink(path);
  const QFileInfo found(path);
  if (!found.exists()) return;
  if (!found.isFile()) throw DatabaseInaccessibleError(path, "not a file");
  if (found.size() == 0) throw DatabaseTruncatedError(path);
  int stored = 0;
  std::int64_t tables = 0;
  {
    SQLite::Database conn(path.toStdString(), SQLite::OPEN_READONLY);
    stored = conn.execAndGet("PRAGMA user_version;").getInt();
    tables = conn.execAndGet("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'").getInt64();
  }
  if (stored > kAppSchemaVersion) throw NewerDatabaseError(stored, kAppSchemaVersion);
  // Version 0 is a new, empty file; one that already holds tables is not ours.
  if (stored < 0 || (stored == 0 && tables > 0)) throw UnknownDatabaseVersionError(stored);
}

}  // namespace

std::shared_ptr<AppDatabase> AppDatabase::open(const QString& directory) {
  DatabaseHealth::instance().reset();
  if (!DatabaseHealth::listening()) {
    AppLogger::instance().warning(lcData(), QStringLiteral("SQLite's error log is not available: a damaged "
                                                           "database file will show only as failed reads"));
  }
  makeFolder(directory);
  const QString path = QDir(directory).filePath(QString::fromLatin1(kFileName));
  try {
    checkBeforeOpening(path);
    auto writer = openConnection(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    writer->exec("PRAGMA journal_mode = WAL;");
    writer->exec("PRAGMA foreign_keys = ON;");
    migrate(*writer);
    // WAL makes a full sync per commit unnecessary; NORMAL stays durable across
    // application crashes.
    writer->exec("PRAGMA synchronous = NORMAL;");
    auto reader = openConnection(path, SQLite::OPEN_READWRITE);
    // Every write goes through the writer: one that slips onto the UI
    // connection fails at once instead of waiting for the write lock.
    reader->exec("PRAGMA query_only = ON;");
    return std::shared_ptr<AppDatabase>(new AppDatabase(path, std::move(reader), std::move(writer)));
  } catch (const SQLite::Exception& e) {
    if (DatabaseHealth::isDamage(e)) throw DatabaseDamagedError(path, e.what());
    if (isAccessError(e.getErrorCode())) throw DatabaseInaccessibleError(path, e.what());
    if (isReadError(e.getExtendedErrorCode())) throw DatabaseReadError(path, e.what());
    throw;
  }
}

AppDatabase::AppDatabase(QString path, std::unique_ptr<SQLite::Database> reader,
                         std::unique_ptr<SQLite::Database> writer)
    : path_(std::move(path)),
      owner_(QThread::currentThread()),
      reader_(std::move(reader)),
      writer_(std::move(writer)),
      writerPool_(std::make_unique<QThreadPool>()),
      readerPool_(std::make_unique<QThreadPool>()) {
  writerPool_->setMaxThreadCount(1);
  writerPool_->setExpiryTimeout(-1);
  readerPool_->setMaxThreadCount(kReaderThreads);
  readerPool_->setExpiryTimeout(-1);
}

AppDatabase::~AppDatabase() {
  readerPool_->waitForDone();
  writerPool_->waitForDone();
}

SQLite::Database& AppDatabase::db() {
  detail::requireOwnerThread(owner_, "db()");
  return *reader_;
}

std::unique_ptr<SQLite::Database> AppDatabase::openReader() const {
  return openConnection(path_, SQLite::OPEN_READONLY);
}

std::unique_ptr<SQLite::Database> AppDatabase::takeReader() {
  {
    const std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      auto conn = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return conn;
    }
  }
  return openReader();
}

void AppDatabase::returnReader(std::unique_ptr<SQLite::Database> conn) {
  const std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(std::move(conn));
}

int AppDatabase::userVersion() { return reader_->execAndGet("PRAGMA user_version;").getInt(); }

void AppDatabase::migrate(SQLite::Database& conn) {
  const int stored = conn.execAndGet("PRAGMA user_version;").getInt();
  if (stored >= kAppSchemaVersion) return;
  conn.exec("BEGIN;");
  try {
    conn.exec(kSchemaV1);
    conn.exec("PRAGMA user_version = 1;");
    conn.exec("COMMIT;");
  } catch (...) {
    try {
      conn.exec("ROLLBACK;");
    } catch (...) {
    }
    throw;
  }
}

QCoro::Task<std::shared_ptr<AppDatabase>> openAppDatabase(QString directory) {
  co_return AppDatabase::open(directory);
}

}  // namespace kelv
