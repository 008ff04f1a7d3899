/*
 * Tests the settings and parental-control providers end to end over a real app database in a
 * temporary directory. Each AppRun opens the database and a state container whose database
 * provider is overridden with it. A test reads, updates or listens to providers through the
 * container, flushes the settings store so queued writes land, and checks the stored row through a
 * separate read-only connection. Building a second AppRun on the same directory stands for a
 * restart. The last test drives AppContext and UiContext to see theme, language and motion changes
 * reach the root view.
 */
#include <QQmlEngine>

#include "app/app_context.h"
#include "app/providers_stores.h"
#include "features/settings/application/parental_control_controller.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "shared/window/ui_context.h"
#include "support/coro_test.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QSignalSpy>
#include <QTemporaryDir>

namespace kelv {
namespace {

// One app run: a database opened on the test's directory and a container over it.
struct AppRun {
  // The database provider is overridden with the opened database, so every provider in the
  // container works on that file.
  explicit AppRun(const QString& directory)
      : database(AppDatabase::open(directory)),
        container(std::make_unique<state::Container>(
            std::vector<state::Override>{appDatabaseProvider.overrideWithValue(database)})) {}

  // Lets every queued settings write land, as closing the app does.
  void flush() { test::runTask(container->read(settingsStoreProvider)->flush()); }

  std::shared_ptr<AppDatabase> database;
  std::unique_ptr<state::Container> container;
};

class SettingsControllerTest : public ::testing::Test {
 protected:
  // Opens its own read-only connection to the database file, so it sees only what has been
  // written, not what the store holds in memory. It gives nullopt when the key has no row.
  std::optional<std::string> storedValue(const char* key) {
    SQLite::Database conn((dir.path() + QStringLiteral("/quorvanta.db")).toStdString(),
                          SQLite::OPEN_READONLY);
    SQLite::Statement query(conn, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getString();
  }

  // Each test gets a fresh empty directory and hence a fresh database.
  QTemporaryDir dir;
};

TEST_F(SettingsControllerTest, ASettingSurvivesARestart) {
  {
    // The inner scope destroys this run, so the later AppRun on the same directory starts as if
    // after a restart.
    AppRun run(dir.path());
    // Dark is the theme before anything is stored.
    EXPECT_EQ(run.container->read(settingsProvider).themeMode, AppThemeMode::dark);
    run.container->notifier(settingsProvider).update([](const AppSettings& s) {
      return s.copyWith({.themeMode = AppThemeMode::light, .appLanguage = AppLanguage::spanish});
    });
    run.flush();
  }
  AppRun restarted(dir.path());
  const AppSettings& settings = restarted.container->read(settingsProvider);
  EXPECT_EQ(settings.themeMode, AppThemeMode::light);
  EXPECT_EQ(settings.appLanguage, AppLanguage::spanish);
  // Fields the update did not touch keep their defaults after the restart.
  EXPECT_TRUE(settings.autoPlayNextEpisode);
}

TEST_F(SettingsControllerTest, FirstReadGivesDefaultsAndWritesNothing) {
  AppRun run(dir.path());
  // Reading gives values equal to a default-built AppSettings, and even after a flush no
  // app_settings row exists.
  EXPECT_EQ(run.container->read(settingsProvider).toJson(), AppSettings{}.toJson());
  run.flush();
  EXPECT_EQ(storedValue("app_settings"), std::nullopt);
}

TEST_F(SettingsControllerTest, EveryUpdatePublishesAtOnceAndRewritesTheRecord) {
  AppRun run(dir.path());
  int notified = 0;
  // Counts each notification while the subscription is held.
  auto subscription = run.container->listen(settingsProvider, [&] { ++notified; });
  auto& controller = run.container->notifier(settingsProvider);

  controller.update([](const AppSettings& s) { return s.copyWith({.reduceAnimations = true}); });
  // The update notifies and publishes synchronously, before any flush.
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(run.container->read(settingsProvider).reduceAnimations);
  // The store already answers with the new record before the write lands.
  EXPECT_TRUE(run.container->read(settingsStoreProvider)->loadAppSettings().reduceAnimations);
  run.flush();
  const auto first = storedValue("app_settings");
  ASSERT_TRUE(first);

  // A change that alters nothing still notifies and still writes the whole record.
  run.container->read(settingsStoreProvider)->writeRaw("app_settings", "garbage");
  // An update that changes no field still notifies and queues a write.
  controller.update([](const AppSettings& s) { return s.copyWith({}); });
  EXPECT_EQ(notified, 2);
  run.flush();
  // After the flush the row holds the first record again, in place of the garbage.
  EXPECT_EQ(storedValue("app_settings"), first);
}

TEST_F(SettingsControllerTest, ParentalControlPersistsButTheUnlockDoesNot) {
  {
    AppRun run(dir.path());
    EXPECT_FALSE(run.container->read(parentalControlProvider).enabled());
    run.container->notifier(parentalControlProvider).update([](const ParentalControlSettings& p) {
      return p.copyWith({.pinHash = "hash", .lockedCategoryIds = std::set<std::string>{"c1"}});
    });
    // The unlock lives only in the container.
    run.container->set(parentalUnlockedProvider, true);
    EXPECT_TRUE(run.container->read(parentalUnlockedProvider));
    run.flush();
  }
  // The stored JSON holds the pin hash and the locked category, plus the defaults for the other
  // fields: empty lists and 10 minutes.
  EXPECT_EQ(
      storedValue("parental_control"),
      R"({"pinHash":"hash","lockedCategoryIds":["c1"],"lockedCategories":[],"lockedChannelIds":[],"autoLockMinutes":10})");
  AppRun restarted(dir.path());
  const ParentalControlSettings& parental = restarted.container->read(parentalControlProvider);
  EXPECT_TRUE(parental.enabled());
  EXPECT_EQ(parental.lockedCategoryIds, (std::set<std::string>{"c1"}));
  // After the restart the lock is still on, but the unlock is back to false.
  EXPECT_FALSE(restarted.container->read(parentalUnlockedProvider));
}

TEST_F(SettingsControllerTest, AFailedSaveIsReportedAndShowsTheStoredValueAgain) {
  AppRun run(dir.path());
  // A trigger stands in for a full disk or a read-only folder.
  test::runTask(run.database->write([](SQLite::Database& conn) {
    // Every insert into settings aborts, so each save fails.
    conn.exec("CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  }));
  auto& controller = run.container->notifier(settingsProvider);
  // The refusal may come back before update() returns: what was shown is
  // read from the published values.
  std::vector<bool> shown;
  auto watch = run.container->listen(
      settingsProvider, [&] { shown.push_back(run.container->read(settingsProvider).reduceAnimations); });
  // update returns a task, and running that task throws the save's failure.
  auto saved = controller.update([](const AppSettings& s) { return s.copyWith({.reduceAnimations = true}); });
  EXPECT_ANY_THROW(test::runTask(std::move(saved)));
  // Listeners see the new value at once, then the stored false after the save fails.
  EXPECT_EQ(shown, (std::vector<bool>{true, false})) << "shown at once, then the stored value again";
  // The store also goes back to the stored value.
  EXPECT_FALSE(run.container->read(settingsStoreProvider)->loadAppSettings().reduceAnimations);

  auto locked = run.container->notifier(parentalControlProvider).update([](const ParentalControlSettings& p) {
    return p.copyWith({.pinHash = "hash"});
  });
  // A parental update fails the same way, and the lock stays off.
  EXPECT_ANY_THROW(test::runTask(std::move(locked)));
  EXPECT_FALSE(run.container->read(parentalControlProvider).enabled());
}

TEST_F(SettingsControllerTest, StoredEmptyParentalObjectAndEmptyPinMeanNoLock) {
  AppRun run(dir.path());
  // Only an empty pinHash is stored. The other fields fall back to their defaults, and an empty
  // pin means no lock.
  run.container->read(settingsStoreProvider)->writeRaw("parental_control", R"({"pinHash":""})");
  const ParentalControlSettings& parental = run.container->read(parentalControlProvider);
  EXPECT_FALSE(parental.enabled());
  EXPECT_TRUE(parental.lockedChannelIds.empty());
  EXPECT_EQ(parental.autoLockMinutes, 10);
}

TEST_F(SettingsControllerTest, RootViewFollowsThemeLanguageAndReducedAnimations) {
  {
    // Stores light theme, reduced animations and Arabic, then restarts, so the views are built
    // from the stored settings.
    AppRun first(dir.path());
    first.container->notifier(settingsProvider).update([](const AppSettings& s) {
      return s.copyWith(
          {.themeMode = AppThemeMode::light, .reduceAnimations = true, .appLanguage = AppLanguage::arabic});
    });
    first.flush();
  }
  AppRun run(dir.path());
  AppContext app(run.container.get());
  UiContext ui(run.container.get());
  EXPECT_FALSE(app.darkTheme());
  EXPECT_TRUE(ui.reduceAnimations());
  // Arabic sets the locale to ar and makes the layout right-to-left.
  EXPECT_EQ(L10n::instance().localeName(), QStringLiteral("ar"));
  EXPECT_TRUE(ui.rightToLeft());

  QSignalSpy theme(&app, &AppContext::darkThemeChanged);
  QSignalSpy direction(&ui, &UiContext::rightToLeftChanged);
  QSignalSpy motion(&ui, &UiContext::reduceAnimationsChanged);
  run.container->notifier(settingsProvider).update([](const AppSettings& s) {
    return s.copyWith(
        {.themeMode = AppThemeMode::dark, .reduceAnimations = false, .appLanguage = AppLanguage::system});
  });
  // The theme signal may fire more than once, while the direction and motion signals each fire
  // exactly once.
  EXPECT_GE(theme.count(), 1);
  EXPECT_TRUE(app.darkTheme());
  EXPECT_EQ(direction.count(), 1);
  EXPECT_EQ(motion.count(), 1);
  EXPECT_FALSE(ui.reduceAnimations());
  // Choosing the system language gives en in this run.
  EXPECT_EQ(L10n::instance().localeName(), QStringLiteral("en"));
  EXPECT_FALSE(ui.rightToLeft());
}

}  // namespace
}  // namespace kelv
