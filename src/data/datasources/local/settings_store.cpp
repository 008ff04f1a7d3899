#include "data/datasources/local/settings_store.h"

#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"
#include "domain/entities/json_fields.h"

#include <SQLiteCpp/Statement.h>

#include <exception>
#include <vector>

namespace kelv {

namespace {

const QString kTag = QStringLiteral("settings");

template <class Record>
Record decodeOrDefault(const std::optional<std::string>& text) {
  if (!text) return Record{};
  try {
    return Record::fromJson(json_fields::parseObject(*text));
  } catch (const std::exception&) {
    return Record{};
  }
}

// Invalid UTF-8 in a text value is replaced rather than failing the save.
std::string compact(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Outlives the store so that writes still in flight can report back.
struct SettingsStore::Pending {
  int inFlight = 0;
  std::exception_ptr firstError;
  std::vector<std::coroutine_handle<>> waiters;
};

SettingsStore::SettingsStore(std::shared_ptr<AppDatabase> database,
                             std::unordered_map<std::string, std::string> values)
    : database_(std::move(database)), values_(std::move(values)), pending_(std::make_shared<Pending>()) {}

SettingsStore::~SettingsStore() = default;

std::shared_ptr<SettingsStore> SettingsStore::inMemory(std::unordered_map<std::string, std::string> values) {
  return std::shared_ptr<SettingsStore>(new SettingsStore(nullptr, std::move(values)));
}

std::shared_ptr<SettingsStore> SettingsStore::open(std::shared_ptr<AppDatabase> database) {
  std::unordered_map<std::string, std::string> values;
  SQLite::Statement query(database->db(), "SELECT key, value FROM settings");
  while (query.executeStep()) values.emplace(query.getColumn(0).getString(), query.getColumn(1).getString());
  return std::shared_ptr<SettingsStore>(new SettingsStore(std::move(database), std::move(values)));
}

std::optional<std::string> SettingsStore::readRaw(std::string_view key) const {
  const auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SettingsStore::writeRaw(std::string key, std::string value) {
  values_[key] = value;
  if (!database_) return;
  // The writer runs jobs in the order they are queued, so the last write of a
  // key wins; a database closed at exit first finishes every queued job.
  QCoro::Task<void> written = database_->write([key, value = std::move(value)](SQLite::Database& conn) {
    SQLite::Statement upsert(conn,
                             "INSERT INTO settings (key, value) VALUES (?, ?) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    upsert.bind(1, key);
    upsert.bind(2, value);
    upsert.exec();
  });
  ++pending_->inFlight;
  awaitWrite(std::move(written), pending_, std::move(key));
}

QCoro::Task<void> SettingsStore::awaitWrite(QCoro::Task<void> written, std::shared_ptr<Pending> pending,
                                            std::string key) {
  try {
    co_await std::move(written);
  } catch (const std::exception& e) {
    AppLogger::instance().warning(
        kTag, QStringLiteral("saving setting \"%1\" failed").arg(QString::fromStdString(key)), e);
    if (!pending->firstError) pending->firstError = std::current_exception();
  }
  if (--pending->inFlight == 0) {
    auto waiters = std::move(pending->waiters);
    for (auto waiter : waiters) waiter.resume();
  }
}

QCoro::Task<void> SettingsStore::flush() {
  // Holds a plain pointer: GCC 12 may destroy a co_await operand twice.
  struct Drained {
    Pending* pending;
    bool await_ready() const noexcept { return pending->inFlight == 0; }
    void await_suspend(std::coroutine_handle<> handle) { pending->waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };
  auto pending = pending_;
  co_await Drained{pending.get()};
  if (auto error = std::exchange(pending->firstError, nullptr)) std::rethrow_exception(error);
}

AppSettings SettingsStore::loadAppSettings() const {
  return decodeOrDefault<AppSettings>(readRaw(kAppSettingsKey));
}

void SettingsStore::saveAppSettings(const AppSettings& settings) {
  writeRaw(std::string(kAppSettingsKey), compact(settings.toJson()));
}

ParentalControlSettings SettingsStore::loadParentalControl() const {
  return decodeOrDefault<ParentalControlSettings>(readRaw(kParentalControlKey));
}

void SettingsStore::saveParentalControl(const ParentalControlSettings& settings) {
  writeRaw(std::string(kParentalControlKey), compact(settings.toJson()));
}

}  // namespace kelv
