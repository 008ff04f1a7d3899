#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/providers.h"
#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_errors.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_window_manager.h"
#include "support/screen_window.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelv {
namespace {

// A file the app cannot read as its own: a later build's, a version no build
// writes, tables without a version, a damaged header. Each is refused before
// the container exists (so the one start-up walk below stays intact), said
// plainly in the system's language, and the file keeps every byte.
TEST(StartupTest, AFileOfANewerUnknownVersionOrDamagedShowsAClearErrorAndStaysUntouched) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> spoil;
    std::function<QString(const QString& path)> told;
  };
  const Case cases[] = {
      {"newer version",
       [](const QString& path) {
         SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 7;");
       },
       [](const QString&) { return L10n::current().databaseNewer(7, kAppSchemaVersion); }},
      {"version below zero",
       [](const QString& path) {
         SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = -3;");
       },
       [](const QString&) { return L10n::current().databaseVersionUnknown(-3); }},
      {"tables without a version",
       [](const QString& path) {
         SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA user_version = 0;");
       },
       [](const QString&) { return L10n::current().databaseVersionUnknown(0); }},
      {"damaged header",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         file.write(QByteArray(100, '\x5a'));
       },
       [](const QString& path) {
         return L10n::current().databaseUnreadable(QDir::toNativeSeparators(path));
       }},
  };
  for (const char* language : {"en", "ar"}) {
    L10n::setCurrentLanguage(QString::fromLatin1(language));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + language);
      QTemporaryDir dir;
      const QString path = dir.path() + QStringLiteral("/support/quorvanta.db");
      AppDatabase::open(dir.path() + QStringLiteral("/support"));
      c.spoil(path);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray before = file.readAll();
      file.close();

      AppLifetime lifetime;
      QQuickView view;
      EXPECT_FALSE(test::runTask(appMain(lifetime, view, {.paths = test::temporaryPaths(dir)}, {})));
      EXPECT_EQ(lifetime.container(), nullptr);
      ASSERT_NE(view.rootObject(), nullptr);
      EXPECT_EQ(view.rootObject()->property("message").toString(), c.told(path));
      EXPECT_EQ(view.rootObject()->property("title").toString(), L10n::current().startupFailedTitle());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), before);
    }
  }
  L10n::setCurrentLanguage(QStringLiteral("en"));
  AppLogger::instance().clear();
}

// Something other than a file the app may read and write where its data
// belongs: said with the file's path, in the system's language, and left
// where it is.
TEST(StartupTest, AFolderOrAnUnreadableFileWhereTheDataBelongsIsSaidWithItsPath) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> spoil;
    std::function<bool(const QString& path)> leftAsItWas;
    bool permissions = false;
  };
  const Case cases[] = {
      {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
       [](const QString& path) { return QFileInfo(path).isDir(); }},
      {"a link that leads to itself", [](const QString& path) { ASSERT_TRUE(QFile::link(path, path)); },
       [](const QString& path) { return QFileInfo(path).isSymLink(); }},
      {"a file it may not read",
       [](const QString& path) {
         AppDatabase::open(QFileInfo(path).path());
         ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
       },
       [](const QString& path) { return QFileInfo(path).permissions() == QFileDevice::WriteOwner; }, true},
  };
  for (const char* language : {"en", "ar"}) {
    L10n::setCurrentLanguage(QString::fromLatin1(language));
    for (const auto& c : cases) {
      // Permissions do not hold back root, as the suite may run.
      if (c.permissions && ::geteuid() == 0) continue;
      SCOPED_TRACE(std::string(c.name) + " " + language);
      QTemporaryDir dir;
      const QString path = dir.path() + QStringLiteral("/support/quorvanta.db");
      ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/support")));
      c.spoil(path);

      AppLifetime lifetime;
      QQuickView view;
      platform::HostServices services;
      services.paths = test::temporaryPaths(dir);
      EXPECT_FALSE(test::runTask(appMain(lifetime, view, std::move(services), {})));
      ASSERT_NE(view.rootObject(), nullptr);
      EXPECT_EQ(view.rootObject()->property("message").toString(),
                L10n::current().databaseInaccessible(QDir::toNativeSeparators(path)));
      EXPECT_TRUE(c.leftAsItWas(path));
    }
  }
  L10n::setCurrentLanguage(QStringLiteral("en"));
  AppLogger::instance().clear();
}

// The damaged-file screen, as a person sees it in both directions and sizes.
TEST(StartupTest, TheStartupErrorScreenFitsItsTexts) {
  test::TempDatabase data;  // for the window's stage
  state::Container container({appDatabaseProvider.overrideWithValue(data.db)});
  const QString path = QStringLiteral("/home/user/.local/share/Kelv/Kelv IPTV/quorvanta.db");
  const std::pair<const char*, QString (*)(const QString&)> messages[] = {
      {"damaged", [](const QString& p) { return L10n::current().databaseUnreadable(p); }},
      {"inaccessible", [](const QString& p) { return L10n::current().databaseInaccessible(p); }},
  };
  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      for (const auto& [name, message] : messages) {
        SCOPED_TRACE(std::string(name) + " " + language + " " + std::to_string(size.width()));
        L10n::setCurrentLanguage(QString::fromLatin1(language));
        const auto& t = L10n::current();
        test::ScreenWindow screen(container, QStringLiteral("qrc:/qt/qml/Kelv/app/StartupError.qml"),
                                  {{QStringLiteral("title"), t.startupFailedTitle()},
                                   {QStringLiteral("message"), message(path)},
                                   {QStringLiteral("closeText"), t.close()},
                                   {QStringLiteral("rightToLeft"), L10n::instance().isRightToLeft()}},
                                  size);
        ASSERT_NE(screen.item, nullptr);
        EXPECT_TRUE(
            screen.textsFit({QStringLiteral("startupErrorTitle"), QStringLiteral("startupErrorMessage"),
                             QStringLiteral("startupErrorClose")}));
        screen.grab(QStringLiteral("startup-%1-%2-%3")
                        .arg(QString::fromLatin1(name), QString::fromLatin1(language))
                        .arg(size.width()));
      }
    }
  }
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// The whole start-up sequence runs once per process, so one test walks it.
TEST(StartupTest, FirstStartOpensTheDatabaseAndLandsOnOnboarding) {
  AppLogger::instance().clear();
  QTemporaryDir dir;
  const auto window = std::make_shared<test::FakeWindowManager>();
  AppLifetime lifetime;
  QQuickView view;
  QFile::remove(dir.path() + QStringLiteral("/x.m3u"));

  const bool started = test::runTask(
      appMain(lifetime, view,
              {.paths = test::temporaryPaths(dir), .screens = test::oneDisplay(), .windowManager = window},
              {QStringLiteral("a.txt")}));
  ASSERT_TRUE(started);
  ASSERT_NE(lifetime.container(), nullptr);
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/support/quorvanta.db")));
  EXPECT_EQ(lifetime.container()->read(appDatabaseProvider)->userVersion(), 1);
  EXPECT_EQ(lifetime.container()->read(routerProvider)->location(), QStringLiteral("/onboarding"));
  ASSERT_NE(view.rootObject(), nullptr) << "the root view loaded";
  EXPECT_TRUE(window->visible) << "the window service showed the window";
  // Downloaded artwork is kept in the user's cache folder, not the shared temporary one.
  const auto* disk = qobject_cast<QNetworkDiskCache*>(view.engine()->networkAccessManager()->cache());
  ASSERT_NE(disk, nullptr);
  EXPECT_TRUE(disk->cacheDirectory().startsWith(dir.path() + QStringLiteral("/cache/")))
      << disk->cacheDirectory().toStdString();
  EXPECT_TRUE(AppLogger::instance().recentErrors().empty());
}

TEST(StartupTest, StartupErrorViewLoads) {
  QQmlEngine engine;
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/StartupError.qml")));
  std::unique_ptr<QObject> object(
      component.createWithInitialProperties({{QStringLiteral("message"), QStringLiteral("x")}}));
  EXPECT_NE(object, nullptr) << component.errorString().toStdString();
}

TEST(ProvidersTest, ReadingTheDatabaseWithoutOverrideFails) {
  state::Container container;
  try {
    (void)container.read(profileRepositoryProvider);
    FAIL() << "expected an error";
  } catch (const NotOverriddenError& e) {
    EXPECT_STREQ(e.what(), "appDatabaseProvider must be overridden in main");
  }
}

}  // namespace
}  // namespace kelv
