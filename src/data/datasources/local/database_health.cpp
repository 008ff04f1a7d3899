#include "data/datasources/local/database_health.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace kelv {

namespace {

Q_GLOBAL_STATIC(DatabaseHealth, health)

void onSqliteLog(void* /*context*/, int code, const char* message) {
  // SQLite may still log while the program ends.
  if (DatabaseHealth::isDamage(code) && !health.isDestroyed()) health->report(code, message);
}

// SQLite takes its error log only before it starts, that is before the first
// connection: set when the program loads.
const bool kListening = sqlite3_config(SQLITE_CONFIG_LOG, &onSqliteLog, nullptr) == SQLITE_OK;

}  // namespace

DatabaseHealth::DatabaseHealth() {
  if (auto* app = QCoreApplication::instance()) moveToThread(app->thread());
}

DatabaseHealth& DatabaseHealth::instance() { return *health; }

bool DatabaseHealth::listening() noexcept { return kListening; }

bool DatabaseHealth::isDamage(int code) noexcept {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool DatabaseHealth::isDamage(const std::exception& error) noexcept {
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
  return sqlite && isDamage(sqlite->getErrorCode());
}

void DatabaseHealth::reset() {
  const std::lock_guard lock(mutex_);
  damaged_ = false;
  told_ = false;
  logged_.clear();
}

void DatabaseHealth::report(int code, const char* message) {
  if (!isDamage(code)) return;
  const std::string text = message ? message : "";
  {
    const std::lock_guard lock(mutex_);
    if (logged_.size() < kMaxLogged && logged_.insert(text).second) {
      AppLogger::instance().error(lcData(), QStringLiteral("database damaged (SQLite error %1): %2")
                                                .arg(code)
                                                .arg(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    }
  }
  if (damaged_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this, [this] { emit damagedChanged(); }, Qt::QueuedConnection);
}

}  // namespace kelv
