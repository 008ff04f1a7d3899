#pragma once

#include "core/platform/desktop_window_state.h"
#include "core/platform/raw_settings.h"
#include "core/platform/screens.h"
#include "core/platform/window_manager.h"
#include "core/utils/debouncer.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace kelv {

// Owns the main window's geometry on the app's side: restores it at start
// (fitted onto a display), saves it shortly after every move, resize,
// maximise and restore, and switches full screen for the player.
class DesktopWindowService : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kStorageKey = "desktop_window_state";
  static constexpr std::chrono::milliseconds kSaveDelay{400};

  // A missing window manager makes `initialize` fail; missing screens leave
  // a restored frame where it was. `saveTimer` waits out the save delay (a Qt
  // timer when none is given).
  DesktopWindowService(std::shared_ptr<RawSettings> settings,
                       std::shared_ptr<platform::WindowManager> windows,
                       std::shared_ptr<platform::Screens> screens,
                       std::unique_ptr<Debouncer::Timer> saveTimer = nullptr);
  ~DesktopWindowService() override;

  // Restores the geometry, applies the window options and shows the window.
  // Idempotent. Only the window manager's own steps can fail it.
  QCoro::Task<void> initialize();
  QCoro::Task<void> setFullScreen(bool wanted);
  void dispose();

  [[nodiscard]] bool isInitialized() const noexcept { return initialized_; }
  [[nodiscard]] bool isFullScreen() const noexcept { return fullScreen_; }

 private:
  [[nodiscard]] std::optional<DesktopWindowState> loadState() const;
  [[nodiscard]] std::vector<QRectF> displayRects() const;
  [[nodiscard]] QSizeF firstSize() const;
  void showWindow(const std::optional<DesktopWindowState>& restored);
  void scheduleSave();
  void save();

  std::shared_ptr<RawSettings> settings_;
  std::shared_ptr<platform::WindowManager> windows_;
  std::shared_ptr<platform::Screens> screens_;
  Debouncer saver_;
  std::optional<QRectF> lastNormalBounds_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool fullScreen_ = false;
  bool listening_ = false;
};

}  // namespace kelv
