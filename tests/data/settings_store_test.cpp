/*
 * Tests SettingsStore over an AppDatabase in a temporary directory. Writes are answered from
 * memory at once and committed later by the database's writer, and flush waits for them. Loads of
 * the app and parental records turn unreadable JSON into defaults, field by field. Tests bypass
 * the store to plant stored text and read the file on a separate read-only connection. Triggers
 * and a held writer job force write failures and control their timing, and the last test damages a
 * page of the settings table and restarts the app over it.
 */
#include "data/datasources/local/settings_store.h"
#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "support/coro_test.h"
#include "support/damaged_database.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <future>

namespace kelv {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    database = AppDatabase::open(dir.path());
    // The store reads existing settings at open, so rows planted later with storeDirectly are seen
    // only by a store opened afterwards.
    store = SettingsStore::open(database);
  }

  // What the file holds, read through a connection of its own.
  std::optional<std::string> storedValue(const std::string& key) {
    // A separate read-only connection sees only what is committed to the file, not the store's
    // in-memory values.
    SQLite::Database conn(database->path().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(conn, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getString();
  }

  void storeDirectly(const std::string& key, const std::string& value) {
    // Runs on the database writer and waits for it; INSERT OR REPLACE lets repeated calls
    // overwrite the same key.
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
  // The empty string is a stored value, distinct from the absent "never".
  store->writeRaw("empty", "");
  store->writeRaw("k", "one");
  store->writeRaw("k", "two");
  // Answered from memory before the writer has run.
  EXPECT_EQ(store->readRaw("empty"), "");
  EXPECT_EQ(store->readRaw("k"), "two");

  // flush waits until the queued writes are committed. After that, the file and a newly opened
  // store both see the last value.
  QCoro::waitFor(store->flush());
  EXPECT_EQ(storedValue("empty"), "");
  EXPECT_EQ(storedValue("k"), "two");
  EXPECT_EQ(SettingsStore::open(database)->readRaw("k"), "two");
}

TEST_F(SettingsStoreTest, UnreadableAppSettingsLoadAsDefaults) {
  const AppSettings defaults;
  // Covers text that is not JSON, a JSON array, a JSON string and the empty string. Each must load
  // as a default AppSettings, compared through toJson.
  for (const char* stored : {"not json", "[1,2]", "\"text\"", ""}) {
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
  // The stored form also lists fields that were never set, such as the empty channel list and
  // autoLockMinutes of 10.
  EXPECT_EQ(
      storedValue("parental_control"),
      R"({"pinHash":"hash","lockedCategoryIds":["c1","c2"],"lockedCategories":[],"lockedChannelIds":[],"autoLockMinutes":10})");
}

TEST_F(SettingsStoreTest, UnreadableParentalControlLoadsAsDefaults) {
  // The inputs are text that does not parse, a channel id given as a number, a number outside
  // double range, and a JSON null. Each must load with no pin, no locked channels and a 10 minute
  // auto-lock.
  for (const char* stored : {"{", R"({"lockedChannelIds":[1]})", R"({"autoLockMinutes":1e400})", "null"}) {
    storeDirectly("parental_control", stored);
    const auto loaded = SettingsStore::open(database)->loadParentalControl();
    EXPECT_FALSE(loaded.pinHash) << stored;
    EXPECT_TRUE(loaded.lockedChannelIds.empty()) << stored;
    EXPECT_EQ(loaded.autoLockMinutes, 10) << stored;
  }
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedAndMemoryGoesBackToWhatIsStored) {
  storeDirectly("k", "stored");
  // Reopened so its memory holds "stored", the value it must return to.
  store = SettingsStore::open(database);
  // A trigger stands in for a disk that refuses the write.
  QCoro::waitFor(database->write([](SQLite::Database& conn) {
    // The trigger aborts any update of a settings row, and k already has one.
    conn.exec("CREATE TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  }));
  // The writer is held (by an import, say) while the value is read back.
  std::promise<void> release;
  // The job blocks on the shared future until release is set, so writes queued behind it wait.
  auto held = database->write([gate = release.get_future().share()](SQLite::Database&) { gate.wait(); });
  auto written = store->writeRaw("k", "lost");
  EXPECT_EQ(store->readRaw("k"), "lost") << "reads its own write at once";
  // The gate opens before held is awaited, since held's job waits on it.
  release.set_value();
  test::runTask(std::move(held));
  EXPECT_ANY_THROW(test::runTask(std::move(written)));
  // Once the write is refused, memory drops the unwritten "lost" and shows the committed "stored"
  // again.
  EXPECT_EQ(store->readRaw("k"), "stored");
  // The first flush carries the failure; the second finds nothing left to report.
  EXPECT_ANY_THROW(test::runTask(store->flush()));
  // The failure is reported once.
  EXPECT_NO_THROW(test::runTask(store->flush()));
}

TEST_F(SettingsStoreTest, AnOlderFailureDoesNotUndoANewerWrite) {
  // Refuses only the text "bad", so the next write of the key lands.
  QCoro::waitFor(database->write([](SQLite::Database& conn) {
    conn.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.value = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }));
  // Both writes are queued before either runs; the first is refused and the second commits.
  auto first = store->writeRaw("k", "bad");
  auto second = store->writeRaw("k", "good");
  EXPECT_ANY_THROW(test::runTask(std::move(first)));
  test::runTask(std::move(second));
  // Memory keeps the newer value even though the older write of the same key failed.
  EXPECT_EQ(store->readRaw("k"), "good");
  EXPECT_EQ(storedValue("k"), "good");
}

TEST_F(SettingsStoreTest, ADamagedParentalFieldKeepsTheLockOn) {
  AppLogger::instance().clear();
  storeDirectly(
      "parental_control",
      R"({"pinHash":"h","lockedCategoryIds":["c1",7],"lockedChannelIds":"x","autoLockMinutes":"ten"})");
  const auto loaded = SettingsStore::open(database)->loadParentalControl();
  EXPECT_TRUE(loaded.enabled());
  EXPECT_EQ(loaded.pinHash, "h");
  EXPECT_EQ(loaded.lockedCategoryIds, (std::set<std::string>{"c1"})) << "the readable ids stay locked";
  EXPECT_TRUE(loaded.lockedChannelIds.empty());
  EXPECT_EQ(loaded.autoLockMinutes, 10);
  // Three fields are damaged: the 7 among the category ids, the channel list given as text, and
  // the minutes given as text.
  int warnings = 0;
  for (const LogEntry& e : AppLogger::instance().entries()) warnings += e.level == LogLevel::warning;
  EXPECT_EQ(warnings, 3) << "each damaged field is logged";
}

TEST_F(SettingsStoreTest, ADamagedAppSettingsFieldCostsOnlyThatField) {
  // reduceAnimations holds text where a boolean is expected, so only it falls back.
  storeDirectly("app_settings", R"({"themeMode":"light","reduceAnimations":"yes","appLanguage":"german"})");
  const AppSettings loaded = SettingsStore::open(database)->loadAppSettings();
  EXPECT_EQ(loaded.themeMode, AppThemeMode::light);
  EXPECT_EQ(loaded.appLanguage, AppLanguage::german);
  EXPECT_FALSE(loaded.reduceAnimations);
}

// GIVEN settings over several pages, one page overwritten (random bytes or zeros)
// WHEN the store opens, a setting read and one lost are changed, and the app
// starts again
// THEN opening fails nowhere: what can be read is read, the lost settings
// take their defaults; the read one's change reaches the file, the lost one's
// lasts for the run and its damaged row is not written over.
TEST(DamagedSettingsTable, CostsOnlyTheSettingsOnTheDamagedPage) {
  // Runs once with the page overwritten by random bytes and once by zeros, each in a fresh
  // directory.
  for (const test::Damage damage : {test::Damage::noise, test::Damage::zeros}) {
    SCOPED_TRACE(damage == test::Damage::zeros ? "zeros" : "noise");
    QTemporaryDir dir;
    std::map<std::string, std::string> stored = {{"app_settings", R"({"themeMode":"light"})"}};
    // Forty values of 300 bytes, about 12,000 bytes in all, spread the table over several pages;
    // the map keeps its keys sorted.
    for (int i = 0; i < 40; ++i) stored["multi_screen_session.p" + std::to_string(i)] = std::string(300, 'x');
    QString file;
    {
      // The inner scope closes this database before the file is damaged.
      auto database = AppDatabase::open(dir.path());
      file = database->path();
      test::runTask(database->write([&stored](SQLite::Database& conn) {
        for (const auto& [key, value] : stored) {
          SQLite::Statement insert(conn, "INSERT INTO settings VALUES (?, ?)");
          insert.bind(1, key);
          insert.bind(2, value);
          insert.exec();
        }
      }));
    }
    ASSERT_TRUE(test::damageTablePage(file, "settings", damage));

    auto database = AppDatabase::open(dir.path());
    std::shared_ptr<SettingsStore> store;
    // Opening must not throw, even though one page of the table cannot be read.
    ASSERT_NO_THROW(store = SettingsStore::open(database));
    std::vector<std::string> lost;
    for (const auto& [key, value] : stored) {
      const auto read = store->readRaw(key);
      if (!read) lost.push_back(key);
      // Every key reads either as absent or as exactly the value written.
      EXPECT_TRUE(!read || *read == value) << key;
    }
    ASSERT_FALSE(lost.empty());
    // With 41 keys, fewer than 40 lost means at least two keys still read.
    ASSERT_LT(lost.size(), stored.size() - 1);
    // app_settings must be among the readable keys, so that its change to dark can be checked
    // after the restart.
    EXPECT_EQ(store->loadAppSettings().themeMode, AppThemeMode::light);

    test::runTask(store->writeRaw("app_settings", R"({"themeMode":"dark"})"));
    // The lost key's new value is held in memory for the run, and flush still succeeds afterwards.
    test::runTask(store->writeRaw(lost.front(), "a guess"));
    EXPECT_EQ(store->readRaw(lost.front()), "a guess") << "for this run";
    EXPECT_NO_THROW(test::runTask(store->flush()));

    // The store is reset before the database pointer it was opened with, and both are opened again
    // as on a new start.
    store.reset();
    database.reset();
    database = AppDatabase::open(dir.path());
    store = SettingsStore::open(database);
    EXPECT_EQ(store->loadAppSettings().themeMode, AppThemeMode::dark);
    // The lost key's change was not written, so after the restart it is absent again.
    EXPECT_EQ(store->readRaw(lost.front()), std::nullopt);
    SQLite::Statement row(database->db(), "SELECT value FROM settings WHERE key = ?");
    row.bind(1, lost.front());
    EXPECT_THROW(row.executeStep(), SQLite::Exception) << "its row is still the damaged one";
  }
}

}  // namespace
}  // namespace kelv
