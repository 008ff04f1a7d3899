#include "data/datasources/local/settings_store.h"
#include "data/datasources/local/app_database.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "support/coro_test.h"

#include <QCoroTask>
#include <QTemporaryDir>

namespace kelv {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    database = AppDatabase::open(dir.path());
    store = SettingsStore::open(database);
  }

  // What the file holds, read through a connection of its own.
  std::optional<std::string> storedValue(const std::string& key) {
    SQLite::Database conn(database->path().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(conn, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getString();
  }

  void storeDirectly(const std::string& key, const std::string& value) {
    QCoro::waitFor(database->write([&](SQLite::Database& conn) {
      SQLite::Statement insert(conn, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
      insert.bind(1, key);
      insert.bind(2, value);
      insert.exec();
    }));
  }

  QTemporaryDir dir;
  std::shared_ptr<AppDatabase> database;
  std::shared_ptr<SettingsStore> store;
};

TEST_F(SettingsStoreTest, RawValuesReadTheirOwnWritesAndReachTheFile) {
  EXPECT_EQ(store->readRaw("never"), std::nullopt);
  store->writeRaw("empty", "");
  store->writeRaw("k", "one");
  store->writeRaw("k", "two");
  // Answered from memory before the writer has run.
  EXPECT_EQ(store->readRaw("empty"), "");
  EXPECT_EQ(store->readRaw("k"), "two");

  QCoro::waitFor(store->flush());
  EXPECT_EQ(storedValue("empty"), "");
  EXPECT_EQ(storedValue("k"), "two");
  EXPECT_EQ(SettingsStore::open(database)->readRaw("k"), "two");
}

TEST_F(SettingsStoreTest, UnreadableAppSettingsLoadAsDefaults) {
  const AppSettings defaults;
  for (const char* stored : {"not json", "[1,2]", "\"text\"", R"({"reduceAnimations":"yes"})", ""}) {
    storeDirectly("app_settings", stored);
    const AppSettings loaded = SettingsStore::open(database)->loadAppSettings();
    EXPECT_EQ(loaded.toJson(), defaults.toJson()) << stored;
  }
  // Loading writes nothing back.
  EXPECT_EQ(storedValue("app_settings"), "");
}

TEST_F(SettingsStoreTest, SavedRecordsLoadBackWithTheSameValues) {
  AppSettings settings;
  settings.themeMode = AppThemeMode::light;
  settings.appLanguage = AppLanguage::german;
  settings.epgTimezoneOffsetOverrideMinutes = 120;
  settings.lastProfileId = "p-7";
  store->saveAppSettings(settings);

  ParentalControlSettings parental;
  parental.pinHash = "hash";
  parental.lockedCategoryIds = {"c1", "c2"};
  store->saveParentalControl(parental);
  QCoro::waitFor(store->flush());

  auto reopened = SettingsStore::open(database);
  EXPECT_EQ(reopened->loadAppSettings().toJson(), settings.toJson());
  EXPECT_EQ(reopened->loadParentalControl().toJson(), parental.toJson());
  EXPECT_EQ(
      storedValue("parental_control"),
      R"({"pinHash":"hash","lockedCategoryIds":["c1","c2"],"lockedChannelIds":[],"autoLockMinutes":10})");
}

TEST_F(SettingsStoreTest, UnreadableParentalControlLoadsAsDefaults) {
  for (const char* stored : {"{", R"({"lockedChannelIds":[1]})", R"({"autoLockMinutes":1e400})", "null"}) {
    storeDirectly("parental_control", stored);
    const auto loaded = SettingsStore::open(database)->loadParentalControl();
    EXPECT_FALSE(loaded.pinHash) << stored;
    EXPECT_TRUE(loaded.lockedChannelIds.empty()) << stored;
    EXPECT_EQ(loaded.autoLockMinutes, 10) << stored;
  }
}

TEST_F(SettingsStoreTest, FailedWriteKeepsMemoryAndIsReportedByFlush) {
  // A trigger stands in for a disk that refuses the write.
  storeDirectly("seed", "x");
  QCoro::waitFor(database->write([](SQLite::Database& conn) {
    conn.exec("CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  }));
  store->writeRaw("k", "v");
  EXPECT_EQ(store->readRaw("k"), "v");
  EXPECT_ANY_THROW(test::runTask(store->flush()));
  // The failure is reported once.
  EXPECT_NO_THROW(test::runTask(store->flush()));
}

}  // namespace
}  // namespace kelv
