/*
 * Drives one QWindow. ensureInitialized adopts the first top-level window when none was given and
 * wires its signals once; every other method reaches the window through window(), which throws
 * while none is held. State changes are compared with lastStates_ to emit the entered and left
 * signals. setFullScreen remembers whether the window was maximized so it can restore that state.
 */
#include "core/platform/qt_window_manager.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

namespace kelv::platform {

QtWindowManager::QtWindowManager(QWindow* window) : window_(window) {}

QWindow& QtWindowManager::window() const {
  if (!window_) throw std::runtime_error("no window to manage");
  return *window_;
}

QCoro::Task<void> QtWindowManager::ensureInitialized() {
  if (!window_) {
    const auto windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty()) window_ = windows.first();
  }
  QWindow& managed = window();
  // connected_ keeps repeated calls from connecting twice. lastStates_ is seeded here so the first
  // state change is compared with the real starting states.
  if (!connected_) {
    connected_ = true;
    lastStates_ = managed.windowStates();
    connect(&managed, &QWindow::xChanged, this, &WindowManager::moved);
    connect(&managed, &QWindow::yChanged, this, &WindowManager::moved);
    connect(&managed, &QWindow::widthChanged, this, &WindowManager::resized);
    connect(&managed, &QWindow::heightChanged, this, &WindowManager::resized);
    connect(&managed, &QWindow::windowStateChanged, this,
            [this, &managed] { onStateChanged(managed.windowStates()); });
  }
  co_return;
}

void QtWindowManager::onStateChanged(Qt::WindowStates states) {
  const Qt::WindowStates before = lastStates_;
  lastStates_ = states;
  // Each flag is compared on its own: going from maximized to full screen, with maximized cleared,
  // emits both unmaximized and enteredFullScreen.
  const auto entered = [&](Qt::WindowState s) { return (states & s) && !(before & s); };
  const auto left = [&](Qt::WindowState s) { return !(states & s) && (before & s); };
  if (entered(Qt::WindowMaximized)) emit maximized();
  if (left(Qt::WindowMaximized)) emit unmaximized();
  if (entered(Qt::WindowFullScreen)) emit enteredFullScreen();
  if (left(Qt::WindowFullScreen)) emit leftFullScreen();
}

QCoro::Task<void> QtWindowManager::waitUntilReadyToShow(WindowOptions options) {
  QWindow& managed = window();
  if (options.systemTitleBar) {
    // Clears the frameless hint and adds the decoration and button hints that give the window the
    // system title bar.
    managed.setFlags((managed.flags() & ~Qt::FramelessWindowHint) | Qt::Window | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  }
  // One call clears full screen, maximized and minimized, keeping any other state flags, before
  // the size is set.
  managed.setWindowStates(managed.windowStates() &
                          ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
  // Rounds to whole pixels, so 800.6 x 600.4 becomes 801 x 600.
  const QSize size(qRound(options.size.width()), qRound(options.size.height()));
  managed.resize(size);
  if (options.center) {
    // Centres on the window's own screen and falls back to the primary screen; with neither, the
    // position is left as it was.
    QScreen* screen = managed.screen() ? managed.screen() : QGuiApplication::primaryScreen();
    if (screen) {
      const QRect available = screen->availableGeometry();
      QRect frame(QPoint(), size);
      frame.moveCenter(available.center());
      // A window larger than the screen keeps its corner, and so its title, in sight.
      managed.setPosition(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
    }
  }
  managed.setMinimumSize(QSize(qRound(options.minimumSize.width()), qRound(options.minimumSize.height())));
  // A Qt Quick window's clear colour, set by name: the platform layer knows no Qt Quick.
  if (managed.metaObject()->indexOfProperty("color") >= 0)
    managed.setProperty("color", options.backgroundColor);
  managed.setTitle(options.title);
  co_return;
}

QRectF QtWindowManager::bounds() const { return window().geometry(); }

void QtWindowManager::setBounds(const QRectF& bounds) { window().setGeometry(bounds.toRect()); }

bool QtWindowManager::isMaximized() const { return window().windowStates().testFlag(Qt::WindowMaximized); }

void QtWindowManager::maximize() {
  QWindow& managed = window();
  // A hidden window only gets the maximized flag, so it is not shown by this call.
  if (managed.isVisible()) {
    managed.showMaximized();
  } else {
    managed.setWindowStates(managed.windowStates() | Qt::WindowMaximized);
  }
}

void QtWindowManager::show() { window().setVisible(true); }

void QtWindowManager::focus() { window().requestActivate(); }

void QtWindowManager::setFullScreen(bool fullScreen) {
  QWindow& managed = window();
  if (fullScreen) {
    // Recorded only on entering full screen; leaving without entering uses the last recorded
    // value, which starts as false.
    maximizedBeforeFullScreen_ = managed.windowStates().testFlag(Qt::WindowMaximized);
    managed.showFullScreen();
  } else if (maximizedBeforeFullScreen_) {
    managed.showMaximized();
  } else {
    managed.showNormal();
  }
}

}  // namespace kelv::platform
