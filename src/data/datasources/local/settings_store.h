#pragma once

#include "domain/entities/settings.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelv {

class AppDatabase;

// The key-value `settings` table, held in memory from `open`: reads answer at
// once and read their own writes; each write updates memory and is queued to
// the database writer, so the UI thread never waits for the write lock.
class SettingsStore {
 public:
  static constexpr std::string_view kAppSettingsKey = "app_settings";
  static constexpr std::string_view kParentalControlKey = "parental_control";

  // Loads every row; database errors propagate.
  [[nodiscard]] static std::shared_ptr<SettingsStore> open(std::shared_ptr<AppDatabase> database);
  // A store that keeps its values in memory only (tests, tools).
  [[nodiscard]] static std::shared_ptr<SettingsStore> inMemory(
      std::unordered_map<std::string, std::string> values = {});
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  [[nodiscard]] std::optional<std::string> readRaw(std::string_view key) const;
  void writeRaw(std::string key, std::string value);

  // Unreadable stored text gives the defaults, silently; the next save overwrites it.
  [[nodiscard]] AppSettings loadAppSettings() const;
  void saveAppSettings(const AppSettings& settings);
  [[nodiscard]] ParentalControlSettings loadParentalControl() const;
  void saveParentalControl(const ParentalControlSettings& settings);

  // Completes when every write queued so far has reached the database;
  // throws the first write failure since the previous flush.
  QCoro::Task<void> flush();

 private:
  struct Pending;
  SettingsStore(std::shared_ptr<AppDatabase> database, std::unordered_map<std::string, std::string> values);
  static QCoro::Task<void> awaitWrite(QCoro::Task<void> written, std::shared_ptr<Pending> pending,
                                      std::string key);

  std::shared_ptr<AppDatabase> database_;
  std::unordered_map<std::string, std::string> values_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace kelv
