#pragma once

#include "core/platform/raw_settings.h"
#include "domain/entities/settings.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kelv {

class AppDatabase;

// The key-value `settings` table, held in memory from `open`: reads answer at
// once and read their own writes; each write updates memory and is queued to
// the database writer, so the UI thread never waits for the write lock. A
// write that fails puts the stored value back in memory (unless a newer write
// of the key is under way), so what is read is what is stored.
class SettingsStore final : public RawSettings {
 public:
  static constexpr std::string_view kAppSettingsKey = "app_settings";
  static constexpr std::string_view kParentalControlKey = "parental_control";

  // Loads every row it can read; database errors other than damage propagate.
  [[nodiscard]] static std::shared_ptr<SettingsStore> open(std::shared_ptr<AppDatabase> database);
  // A store that keeps its values in memory only (tests, tools).
  [[nodiscard]] static std::shared_ptr<SettingsStore> inMemory(
      std::unordered_map<std::string, std::string> values = {});
  ~SettingsStore() override;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  [[nodiscard]] std::optional<std::string> readRaw(std::string_view key) const override;
  // Memory changes at once; the task ends when the row is written and throws
  // when it could not be. Dropping the task is fine: failures are logged.
  QCoro::Task<void> writeRaw(std::string key, std::string value) override;

  // Unreadable stored text gives the defaults, silently; the next save overwrites it.
  [[nodiscard]] AppSettings loadAppSettings() const;
  QCoro::Task<void> saveAppSettings(const AppSettings& settings);
  [[nodiscard]] ParentalControlSettings loadParentalControl() const;
  QCoro::Task<void> saveParentalControl(const ParentalControlSettings& settings);

  // Whether `key`'s stored row may lie on a damaged page: its value is the
  // default for this run, and changes to it are kept in memory only.
  [[nodiscard]] bool unreadable(std::string_view key) const;

  // Completes when every write queued so far has reached the database;
  // throws the first write failure since the previous flush.
  QCoro::Task<void> flush();

 private:
  struct Shared;
  SettingsStore(std::shared_ptr<AppDatabase> database, std::unordered_map<std::string, std::string> values);
  static QCoro::Task<void> awaitWrite(QCoro::Task<void> written, std::shared_ptr<Shared> shared,
                                      std::string key, std::string value, std::uint64_t generation);

  std::shared_ptr<AppDatabase> database_;
  std::shared_ptr<Shared> shared_;
  bool damaged_ = false;
  // With damage: the keys whose rows could not be read, absent when even the
  // keys could not be listed (then every key not read is taken as such).
  std::optional<std::unordered_set<std::string>> lostKeys_;
  std::unordered_set<std::string> readKeys_;
  std::unordered_set<std::string> heldKeys_;
};

}  // namespace kelv
