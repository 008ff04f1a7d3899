/*
 * Keeps the settings table in a shared map from `open` onward: reads answer from that map, and
 * each write updates it and queues an upsert to the database writer through `awaitWrite`. On
 * success, `awaitWrite` records the value in `stored`. On failure, it restores the last stored
 * value, unless a newer write of the key was started. `Shared` outlives the store because
 * `awaitWrite` and `flush` each hold their own reference to it. When the table is damaged, `open`
 * salvages the rows it can, and `writeRaw` keeps changes to unread keys in memory only. `flush`
 * waits for the in-flight count to reach zero, then rethrows the first recorded failure.
 */
#include "data/datasources/local/settings_store.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/readable_rows.h"
#include "domain/entities/json_fields.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <exception>
#include <vector>

namespace kelv {

namespace {

// A damaged field takes its default on its own; text that is no JSON object
// at all gives the whole default record. Either is logged, never silent.
template <class Record>
Record decodeOrDefault(const std::optional<std::string>& text, std::string_view key) {
  // A key with no stored row gives the record's defaults without any log line.
  if (!text) return Record{};
  const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  nlohmann::ordered_json object;
  try {
    // A parse failure skips field decoding entirely: the whole record falls back, and one warning
    // names the key.
    object = json_fields::parseObject(*text);
  } catch (const std::exception& e) {
    AppLogger::instance().warning(lcData(),
                                  QStringLiteral("stored \"%1\" is unreadable, using defaults").arg(name), e);
    return Record{};
  }
  std::vector<std::string> damaged;
  // Each field name collected in `damaged` gets its own warning below; the rest of the record is
  // whatever `fromJson` produced.
  Record record = Record::fromJson(object, &damaged);
  for (const std::string& field : damaged) {
    AppLogger::instance().warning(lcData(),
                                  QStringLiteral("stored \"%1\" field \"%2\" is damaged, using its default")
                                      .arg(name, QString::fromStdString(field)));
  }
  return record;
}

// Invalid UTF-8 in a text value is replaced rather than failing the save.
std::string compact(const nlohmann::ordered_json& json) {
  // Indent -1 gives single-line output with no added whitespace; ensure_ascii false stores
  // non-ASCII text as UTF-8 rather than as escapes.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Outlives the store so that writes still in flight can report back.
struct SettingsStore::Shared {
  // What reads see; while writes are in flight it may run ahead of `stored`.
  std::unordered_map<std::string, std::string> values;
  // What the database holds, per key, as far as this process knows.
  std::unordered_map<std::string, std::string> stored;
  // Per key, the number of the latest write; an older failure must not undo it.
  std::unordered_map<std::string, std::uint64_t> latest;
  // One counter for all keys, so generations never repeat: writing A, then B, then A leaves A at
  // generation 3 in `latest`.
  std::uint64_t writes = 0;
  // Counts `awaitWrite` calls not yet finished; `flush` waits for it to reach zero.
  int inFlight = 0;
  std::exception_ptr firstError;
  // Coroutines suspended in `flush`, resumed when `inFlight` drops to zero.
  std::vector<std::coroutine_handle<>> waiters;
};

SettingsStore::SettingsStore(std::shared_ptr<AppDatabase> database,
                             std::unordered_map<std::string, std::string> values)
    : database_(std::move(database)), shared_(std::make_shared<Shared>()) {
  // Both maps start equal, since everything loaded came from the database.
  shared_->stored = values;
  shared_->values = std::move(values);
}

SettingsStore::~SettingsStore() = default;

std::shared_ptr<SettingsStore> SettingsStore::inMemory(std::unordered_map<std::string, std::string> values) {
  // The constructor is private, so `make_shared` cannot reach it; with a null database, `writeRaw`
  // treats every write as stored at once.
  return std::shared_ptr<SettingsStore>(new SettingsStore(nullptr, std::move(values)));
}

std::shared_ptr<SettingsStore> SettingsStore::open(std::shared_ptr<AppDatabase> database) {
  SQLite::Database& conn = database->db();
  std::unordered_map<std::string, std::string> values;
  try {
    SQLite::Statement query(conn, "SELECT key, value FROM settings");
    while (query.executeStep())
      values.emplace(query.getColumn(0).getString(), query.getColumn(1).getString());
    return std::shared_ptr<SettingsStore>(new SettingsStore(std::move(database), std::move(values)));
  } catch (const SQLite::Exception& e) {
    // Only damage falls through to the salvage below; any other SQLite error leaves `open` as an
    // exception.
    if (!DatabaseHealth::isDamage(e)) throw;
  }
  values.clear();
  (void)ReadableRows::forEach(conn, "settings", "key, value", [&values](SQLite::Statement& row) {
    values.emplace(row.getColumn(1).getString(), row.getColumn(2).getString());
  });
  // Stays absent if even the key list cannot be read; `unreadable` then treats every key not
  // salvaged as lost.
  std::optional<std::unordered_set<std::string>> lost;
  try {
    // The keys alone are in the key's index, which the table's damage may leave whole.
    std::unordered_set<std::string> keys;
    SQLite::Statement query(conn, "SELECT key FROM settings");
    while (query.executeStep()) {
      std::string key = query.getColumn(0).getString();
      // Only keys that are listed but were not salvaged count as lost: 10 keys listed with 7 rows
      // salvaged gives 3.
      if (!values.contains(key)) keys.insert(std::move(key));
    }
    lost = std::move(keys);
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
  }
  AppLogger::instance().warning(
      lcData(), lost
                    ? QStringLiteral("settings table damaged: %1 settings could not be read and take their "
                                     "defaults for this run")
                          .arg(lost->size())
                    : QStringLiteral("settings table damaged: the settings that could not be read take their "
                                     "defaults for this run"));
  // `values` is copied rather than moved because the loop below still needs its keys.
  auto store = std::shared_ptr<SettingsStore>(new SettingsStore(std::move(database), values));
  store->damaged_ = true;
  store->lostKeys_ = std::move(lost);
  for (auto& [key, value] : values) store->readKeys_.insert(key);
  return store;
}

bool SettingsStore::unreadable(std::string_view key) const {
  if (!damaged_) return false;
  const std::string named(key);
  // With a key list, only listed keys that were not salvaged are unreadable; without one, any key
  // not salvaged is, including keys never stored.
  return lostKeys_ ? lostKeys_->contains(named) : !readKeys_.contains(named);
}

std::optional<std::string> SettingsStore::readRaw(std::string_view key) const {
  const auto it = shared_->values.find(std::string(key));
  if (it == shared_->values.end()) return std::nullopt;
  return it->second;
}

QCoro::Task<void> SettingsStore::writeRaw(std::string key, std::string value) {
  // Memory changes before any check, so reads see the new value even when it is held back or its
  // write later fails.
  shared_->values[key] = value;
  if (unreadable(key)) {
    // Its stored value is unknown: this one would be written on a guess over the damage.
    if (heldKeys_.insert(key).second) {
      AppLogger::instance().warning(lcData(),
                                    QStringLiteral("setting \"%1\" could not be read: changes to it "
                                                   "are kept until the app closes")
                                        .arg(QString::fromStdString(key)));
    }
    // An already finished task lets callers await every `writeRaw` alike; nothing is queued and
    // `stored` keeps its old value.
    return []() -> QCoro::Task<void> { co_return; }();
  }
  if (!database_) {
    // In memory-only mode the value counts as stored at once, so the rollback path never runs.
    shared_->stored[key] = value;
    return []() -> QCoro::Task<void> { co_return; }();
  }
  // The writer runs jobs in the order they are queued, so the last write of a
  // key wins; a database closed at exit first finishes every queued job.
  QCoro::Task<void> written = database_->write([key, value](SQLite::Database& conn) {
    SQLite::Statement upsert(conn,
                             "INSERT INTO settings (key, value) VALUES (?, ?) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    upsert.bind(1, key);
    upsert.bind(2, value);
    upsert.exec();
  });
  // Recorded before `awaitWrite` runs, so a failure of this write can be compared against any
  // newer write of the same key.
  const std::uint64_t generation = ++shared_->writes;
  shared_->latest[key] = generation;
  // Counted before returning, so a `flush` started right after `writeRaw` returns still waits for
  // this write.
  ++shared_->inFlight;
  // `awaitWrite` is static and takes its own `shared_ptr`, so it can finish after the store is
  // destroyed.
  return awaitWrite(std::move(written), shared_, std::move(key), std::move(value), generation);
}

QCoro::Task<void> SettingsStore::awaitWrite(QCoro::Task<void> written, std::shared_ptr<Shared> shared,
                                            std::string key, std::string value, std::uint64_t generation) {
  std::exception_ptr error;
  try {
    co_await std::move(written);
  } catch (const std::exception& e) {
    AppLogger::instance().warning(
        lcData(), QStringLiteral("saving setting \"%1\" failed").arg(QString::fromStdString(key)), e);
    error = std::current_exception();
  }
  if (!error) {
    // `values` is left alone on success because a newer write may already have changed it.
    shared->stored[key] = std::move(value);
  } else {
    if (!shared->firstError) shared->firstError = error;
    // Example: writes 4 and then 5 of one key; if 4 fails after 5 was started, `latest` is 5, so
    // `values` keeps 5's value.
    if (shared->latest[key] == generation) {
      if (const auto kept = shared->stored.find(key); kept != shared->stored.end()) {
        // Rolls back to the last value known to be stored; a key never stored is erased, so reads
        // give the default again.
        shared->values[key] = kept->second;
      } else {
        shared->values.erase(key);
      }
    }
  }
  if (--shared->inFlight == 0) {
    // Moved out before resuming, so a resumed `flush` that starts new writes fills a fresh list.
    auto waiters = std::move(shared->waiters);
    for (auto waiter : waiters) waiter.resume();
  }
  // Rethrown only after the bookkeeping, so an awaiting caller sees the failure; a dropped task
  // leaves only the log line above.
  if (error) std::rethrow_exception(error);
}

QCoro::Task<void> SettingsStore::flush() {
  // Holds a plain pointer: GCC 12 may destroy a co_await operand twice.
  struct Drained {
    Shared* shared;
    // Ready at once when nothing is in flight, so `flush` then never suspends.
    bool await_ready() const noexcept { return shared->inFlight == 0; }
    void await_suspend(std::coroutine_handle<> handle) { shared->waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };
  // The local copy keeps `Shared` alive across the suspension, even if the store is destroyed
  // meanwhile.
  auto shared = shared_;
  co_await Drained{shared.get()};
  // `exchange` clears the error, so each failure is reported by one `flush` only.
  if (auto error = std::exchange(shared->firstError, nullptr)) std::rethrow_exception(error);
}

AppSettings SettingsStore::loadAppSettings() const {
  return decodeOrDefault<AppSettings>(readRaw(kAppSettingsKey), kAppSettingsKey);
}

QCoro::Task<void> SettingsStore::saveAppSettings(const AppSettings& settings) {
  // The whole record is serialised under one key, so one row holds every app setting.
  return writeRaw(std::string(kAppSettingsKey), compact(settings.toJson()));
}

ParentalControlSettings SettingsStore::loadParentalControl() const {
  return decodeOrDefault<ParentalControlSettings>(readRaw(kParentalControlKey), kParentalControlKey);
}

QCoro::Task<void> SettingsStore::saveParentalControl(const ParentalControlSettings& settings) {
  return writeRaw(std::string(kParentalControlKey), compact(settings.toJson()));
}

}  // namespace kelv
