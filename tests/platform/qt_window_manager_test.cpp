#include "core/platform/qt_window_manager.h"
#include "core/platform/qt_screens.h"
#include "support/coro_test.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

TEST(QtWindowManager, AppliesTheOptionsAndReportsStateChanges) {
  QQuickWindow window;
  platform::QtWindowManager manager(&window);
  test::runTask(manager.ensureInitialized());
  QSignalSpy maximized(&manager, &platform::WindowManager::maximized);
  QSignalSpy moved(&manager, &platform::WindowManager::moved);

  platform::WindowOptions options;
  options.size = QSizeF(1000, 700);
  options.center = true;
  options.minimumSize = QSizeF(960, 600);
  options.backgroundColor = Qt::transparent;
  options.title = QStringLiteral("Kelv IPTV");
  test::runTask(manager.waitUntilReadyToShow(options));

  EXPECT_EQ(window.size(), QSize(1000, 700));
  EXPECT_EQ(window.minimumSize(), QSize(960, 600));
  EXPECT_EQ(window.title(), QStringLiteral("Kelv IPTV"));
  EXPECT_EQ(window.color().alpha(), 0);
  EXPECT_EQ(window.geometry().center(), window.screen()->availableGeometry().center());

  manager.setBounds(QRectF(40, 30, 1100, 720));
  EXPECT_EQ(manager.bounds(), QRectF(40, 30, 1100, 720));
  EXPECT_FALSE(moved.isEmpty());

  manager.show();
  manager.maximize();
  KELV_WAIT_TRUE(manager.isMaximized());
  EXPECT_EQ(maximized.count(), 1);
}

TEST(QtWindowManager, WithoutAWindowInitialisationFails) {
  ASSERT_TRUE(QGuiApplication::topLevelWindows().isEmpty());
  platform::QtWindowManager manager;
  EXPECT_THROW(test::runTask(manager.ensureInitialized()), std::runtime_error);
}

TEST(QtScreens, PrimaryDisplayComesWithItsWorkArea) {
  platform::QtScreens screens;
  const platform::Display primary = screens.primaryDisplay();

  EXPECT_EQ(primary.id, QGuiApplication::primaryScreen()->name());
  ASSERT_TRUE(primary.visibleSize);
  EXPECT_GT(primary.visibleSize->width(), 0);
  EXPECT_FALSE(screens.allDisplays().isEmpty());
}

}  // namespace
}  // namespace kelv
