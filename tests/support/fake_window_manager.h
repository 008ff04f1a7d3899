/*
 * Fakes for the window manager and the screens. FakeWindowManager keeps bounds and the maximised,
 * full-screen, visible and focused state in public fields, counts some calls, and emits the
 * matching signals when that state changes. Tests set the `fail…` flags to make initialisation,
 * bounds or full screen throw, and call the `user…` methods to change state as a user would.
 * FakeScreens serves a plain list of displays, and oneDisplay builds a list with one display.
 */
#pragma once

#include "core/platform/screens.h"
#include "core/platform/window_manager.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace kelv::test {

// A window that only remembers. `user…` calls play what the user does; the
// `fail…` switches make the matching operations throw.
class FakeWindowManager final : public platform::WindowManager {
  Q_OBJECT

 public:
  QRectF currentBounds{0, 0, 800, 600};
  bool maximizedNow = false;
  bool fullScreenNow = false;
  bool visible = false;
  bool focused = false;
  std::optional<platform::WindowOptions> appliedOptions;
  // Mutable because bounds() is const yet counts each read, including one that throws.
  mutable int boundsReads = 0;
  int setBoundsCalls = 0;
  int fullScreenCalls = 0;
  bool failInitialize = false;
  bool failBounds = false;
  bool failFullScreen = false;

  QCoro::Task<void> ensureInitialized() override {
    if (failInitialize) throw std::runtime_error("window manager unavailable");
    co_return;
  }
  QCoro::Task<void> waitUntilReadyToShow(platform::WindowOptions options) override {
    currentBounds.setSize(options.size);
    appliedOptions = std::move(options);
    co_return;
  }
  QRectF bounds() const override {
    ++boundsReads;
    if (failBounds) throw std::runtime_error("bounds unavailable");
    return currentBounds;
  }
  void setBounds(const QRectF& bounds) override {
    // Counted before the failure check, so a refused call still shows in setBoundsCalls; a
    // successful one emits both moved and resized.
    ++setBoundsCalls;
    if (failBounds) throw std::runtime_error("bounds refused");
    currentBounds = bounds;
    emit moved();
    emit resized();
  }
  bool isMaximized() const override { return maximizedNow; }
  void maximize() override {
    maximizedNow = true;
    emit maximized();
  }
  void show() override { visible = true; }
  void focus() override { focused = true; }
  void setFullScreen(bool fullScreen) override {
    // Also counted before a refusal. The signal follows the requested state, even when it equals
    // the current one.
    ++fullScreenCalls;
    if (failFullScreen) throw std::runtime_error("full screen refused");
    fullScreenNow = fullScreen;
    if (fullScreen) {
      emit enteredFullScreen();
    } else {
      emit leftFullScreen();
    }
  }

  void userMoves(const QRectF& bounds) {
    // Unlike setBounds, this emits only moved and not resized.
    currentBounds = bounds;
    emit moved();
  }
  // Maximising on a display whose frame is `maximizedBounds`.
  void userMaximizes(const QRectF& maximizedBounds) {
    currentBounds = maximizedBounds;
    maximizedNow = true;
    emit maximized();
  }
};

class FakeScreens final : public platform::Screens {
 public:
  QList<platform::Display> displays;  // the first is the primary

  platform::Display primaryDisplay() const override {
    // Throws instead of returning a default when no display was set.
    if (displays.isEmpty()) throw std::runtime_error("no display");
    return displays.first();
  }
  QList<platform::Display> allDisplays() const override { return displays; }
};

// One 1920 × 1040 display.
inline std::shared_ptr<FakeScreens> oneDisplay() {
  auto screens = std::make_shared<FakeScreens>();
  screens->displays = {
      platform::Display{QStringLiteral("primary"), QSizeF(1920, 1080), QPointF(0, 0), QSizeF(1920, 1040)}};
  return screens;
}

}  // namespace kelv::test
