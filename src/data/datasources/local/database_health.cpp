/*
 * Gathers signs that the database file is damaged. SQLite's process-wide error log feeds a single
 * DatabaseHealth, which logs each distinct damage message and raises a damaged flag. That flag
 * stays raised until reset or mended clears it. Lists of damaged tables found by other code are
 * stored under a mutex and logged when they change. Every signal is queued onto the object's
 * thread, so any thread may report or update without emitting directly.
 */
#include "data/datasources/local/database_health.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace kelv {

namespace {

// Built on first access; isDestroyed lets the log callback skip it once static destruction has
// begun.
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
  // Queued signals run on the object's thread; with no application yet, the object stays on
  // whichever thread first touched it.
  if (auto* app = QCoreApplication::instance()) moveToThread(app->thread());
}

DatabaseHealth& DatabaseHealth::instance() { return *health; }

bool DatabaseHealth::listening() noexcept { return kListening; }

bool DatabaseHealth::isDamage(int code) noexcept {
  // Extended codes keep the primary code in the low byte, so SQLITE_CORRUPT_INDEX masks down to
  // SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool DatabaseHealth::isDamage(const std::exception& error) noexcept {
  // Exceptions that are not SQLite's never count as damage.
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
  return sqlite && isDamage(sqlite->getErrorCode());
}

// Unlike mended, this also forgets which messages were already logged, and it emits nothing.
void DatabaseHealth::reset() {
  const std::lock_guard lock(mutex_);
  damaged_ = false;
  told_ = false;
  logged_.clear();
  tables_.reset();
}

void DatabaseHealth::mended() {
  {
    const std::lock_guard lock(mutex_);
    damaged_ = false;
    told_ = false;
    tables_.reset();
  }
  // Queued, so the signal is emitted on the object's thread after the lock is released.
  QMetaObject::invokeMethod(
      this, [this] { emit damagedTablesChanged(); }, Qt::QueuedConnection);
}

void DatabaseHealth::setDamagedTables(DamagedTables tables) {
  {
    const std::lock_guard lock(mutex_);
    // A repeated or empty list is stored without being logged, but the signal is still sent.
    const bool known = tables_ && tables_->catalogue == tables.catalogue && tables_->user == tables.user;
    if (!known && !(tables.catalogue.empty() && tables.user.empty())) {
      // For Diagnostics and its report: which tables, not only that some are.
      const auto names = [](const std::vector<std::string>& list) {
        QStringList out;
        for (const std::string& name : list) out.append(QString::fromStdString(name));
        return out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "));
      };
      AppLogger::instance().error(lcData(), QStringLiteral("damaged tables: catalogue %1; user data %2")
                                                .arg(names(tables.catalogue), names(tables.user)));
    }
    tables_ = std::move(tables);
  }
  QMetaObject::invokeMethod(
      this, [this] { emit damagedTablesChanged(); }, Qt::QueuedConnection);
}

std::optional<DamagedTables> DatabaseHealth::damagedTables() const {
  const std::lock_guard lock(mutex_);
  return tables_;
}

std::unordered_set<std::string> DatabaseHealth::unreadableTables() const {
  const std::lock_guard lock(mutex_);
  if (!tables_) return {};
  // Only user-data tables count as unreadable; damaged catalogue tables are left out.
  return {tables_->user.begin(), tables_->user.end()};
}

void DatabaseHealth::report(int code, const char* message) {
  if (!isDamage(code)) return;
  const std::string text = message ? message : "";
  {
    const std::lock_guard lock(mutex_);
    // Each distinct message is logged once, and nothing more is logged after kMaxLogged distinct
    // ones, so repeated errors cannot flood the log.
    if (logged_.size() < kMaxLogged && logged_.insert(text).second) {
      AppLogger::instance().error(lcData(), QStringLiteral("database damaged (SQLite error %1): %2")
                                                .arg(code)
                                                .arg(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    }
  }
  // Only the caller that flips the flag from false to true emits, so damagedChanged fires once
  // until the flag is cleared.
  if (damaged_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this, [this] { emit damagedChanged(); }, Qt::QueuedConnection);
}

}  // namespace kelv
