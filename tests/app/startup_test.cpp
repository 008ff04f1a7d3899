#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/providers.h"
#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_window_manager.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Refused before the container exists, so it leaves the one start-up walk below intact.
TEST(StartupTest, DataFromANewerVersionShowsTheErrorScreenAndStaysUntouched) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/support/quorvanta.db");
  AppDatabase::open(dir.path() + QStringLiteral("/support"));
  {
    SQLite::Database later(path.toStdString(), SQLite::OPEN_READWRITE);
    later.exec("PRAGMA user_version = 7;");
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  AppLifetime lifetime;
  QQuickView view;
  EXPECT_FALSE(test::runTask(appMain(lifetime, view, {.paths = test::temporaryPaths(dir)}, {})));
  EXPECT_EQ(lifetime.container(), nullptr);
  ASSERT_NE(view.rootObject(), nullptr);
  const QString message = view.rootObject()->property("message").toString();
  EXPECT_TRUE(message.contains(QStringLiteral("written by a newer version"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("left unchanged"))) << message.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  AppLogger::instance().clear();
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
