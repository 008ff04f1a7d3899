/*
 * Runs the Qt window manager against a real QQuickWindow. It applies size, minimum size, title,
 * transparent colour and centring, and it clamps an oversized centred window to the screen's
 * available top-left corner. It also checks that setting bounds emits moved and that maximising
 * emits maximized once. Further checks: a manager with no window fails to initialise, and the Qt
 * screens report a primary display with its work area.
 */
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

  const QRect available = window.screen()->availableGeometry();
  platform::WindowOptions options;
  // Sized 100 px inside the available area so that centring can place it wholly on the screen.
  options.size = QSizeF(available.width() - 100, available.height() - 100);
  options.center = true;
  options.minimumSize = QSizeF(available.width() - 200, available.height() - 200);
  options.backgroundColor = Qt::transparent;
  options.title = QStringLiteral("Kelv IPTV");
  test::runTask(manager.waitUntilReadyToShow(options));

  EXPECT_EQ(window.size(), options.size.toSize());
  EXPECT_EQ(window.minimumSize(), options.minimumSize.toSize());
  EXPECT_EQ(window.title(), QStringLiteral("Kelv IPTV"));
  EXPECT_EQ(window.color().alpha(), 0);
  EXPECT_EQ(window.geometry().center(), available.center());

  // Centred, a window larger than the screen would start above and left of it.
  options.size = QSizeF(available.width() + 200, available.height() + 100);
  test::runTask(manager.waitUntilReadyToShow(options));
  // Instead of the negative position centring would give, the window starts at the available
  // area's top-left corner.
  EXPECT_EQ(window.position(), available.topLeft());

  manager.setBounds(QRectF(40, 30, 1100, 720));
  EXPECT_EQ(manager.bounds(), QRectF(40, 30, 1100, 720));
  EXPECT_FALSE(moved.isEmpty());

  manager.show();
  manager.maximize();
  // Maximising may finish after the call returns, so the test waits for the state before counting
  // signals.
  KELV_WAIT_TRUE(manager.isMaximized());
  EXPECT_EQ(maximized.count(), 1);
}

TEST(QtWindowManager, WithoutAWindowInitialisationFails) {
  // Precondition: no top-level window exists, so the manager without a window has none to find and
  // initialisation throws.
  ASSERT_TRUE(QGuiApplication::topLevelWindows().isEmpty());
  platform::QtWindowManager manager;
  EXPECT_THROW(test::runTask(manager.ensureInitialized()), std::runtime_error);
}

TEST(QtScreens, PrimaryDisplayComesWithItsWorkArea) {
  platform::QtScreens screens;
  const platform::Display primary = screens.primaryDisplay();

  EXPECT_EQ(primary.id, QGuiApplication::primaryScreen()->name());
  // The work-area size must be present and have a positive width.
  ASSERT_TRUE(primary.visibleSize);
  EXPECT_GT(primary.visibleSize->width(), 0);
  EXPECT_FALSE(screens.allDisplays().isEmpty());
}

}  // namespace
}  // namespace kelv
