#include "data/datasources/local/app_database.h"

#include "data/datasources/local/schema_v1.h"

#include <QDir>

#include <stdexcept>

namespace kelv {

namespace {

std::unique_ptr<SQLite::Database> openConnection(const QString& path, int flags) {
  auto conn = std::make_unique<SQLite::Database>(path.toStdString(), flags);
  conn->setBusyTimeout(10000);
  return conn;
}

}  // namespace

std::shared_ptr<AppDatabase> AppDatabase::open(const QString& directory) {
  if (!QDir().mkpath(directory)) {
    throw std::runtime_error("cannot create directory " + directory.toStdString());
  }
  const QString path = QDir(directory).filePath(QString::fromLatin1(kFileName));
  auto writer = openConnection(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  writer->exec("PRAGMA journal_mode = WAL;");
  writer->exec("PRAGMA foreign_keys = ON;");
  migrate(*writer);
  // WAL makes a full sync per commit unnecessary; NORMAL stays durable across
  // application crashes.
  writer->exec("PRAGMA synchronous = NORMAL;");
  auto reader = openConnection(path, SQLite::OPEN_READWRITE);
  reader->exec("PRAGMA foreign_keys = ON;");
  return std::shared_ptr<AppDatabase>(new AppDatabase(path, std::move(reader), std::move(writer)));
}

AppDatabase::AppDatabase(QString path, std::unique_ptr<SQLite::Database> reader,
                         std::unique_ptr<SQLite::Database> writer)
    : path_(std::move(path)),
      reader_(std::move(reader)),
      writer_(std::move(writer)),
      writerPool_(std::make_unique<QThreadPool>()) {
  writerPool_->setMaxThreadCount(1);
  writerPool_->setExpiryTimeout(-1);
}

AppDatabase::~AppDatabase() { writerPool_->waitForDone(); }

std::unique_ptr<SQLite::Database> AppDatabase::openReader() const {
  return openConnection(path_, SQLite::OPEN_READONLY);
}

int AppDatabase::userVersion() { return reader_->execAndGet("PRAGMA user_version;").getInt(); }

void AppDatabase::migrate(SQLite::Database& conn) {
  const int stored = conn.execAndGet("PRAGMA user_version;").getInt();
  if (stored >= 1) return;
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
