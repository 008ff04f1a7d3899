/*
 * Restores, shows and then tracks the main window's frame. initialize waits for the window
 * manager, reads the stored state and fits it to the current displays, then shows the window with
 * matching options. From then on, each move, resize, maximise or restore schedules a debounced
 * save. Full screen is tracked separately and blocks saving, and lastNormalBounds_ keeps the frame
 * to restore to while the window is maximised. dispose, which the destructor also runs, drops the
 * window connections.
 */
#include "core/platform/desktop_window_service.h"

#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

#include <stdexcept>

namespace kelv {

namespace {

QRectF rectOf(const platform::Display& display) {
  return QRectF(display.visiblePosition.value_or(QPointF(0, 0)), display.visibleSize.value_or(display.size));
}

}  // namespace

DesktopWindowService::DesktopWindowService(std::shared_ptr<RawSettings> settings,
                                           std::shared_ptr<platform::WindowManager> windows,
                                           std::shared_ptr<platform::Screens> screens,
                                           std::unique_ptr<Debouncer::Timer> saveTimer)
    : settings_(std::move(settings)),
      windows_(std::move(windows)),
      screens_(std::move(screens)),
      saver_(kSaveDelay, std::move(saveTimer)) {}

DesktopWindowService::~DesktopWindowService() { dispose(); }

QCoro::Task<void> DesktopWindowService::initialize() {
  // A second call made while the first is still awaiting returns at once, so the window is never
  // shown twice.
  if (initialized_ || initializing_) co_return;
  if (!windows_) throw std::runtime_error("no window manager on this platform");
  initializing_ = true;
  // Clears initializing_ on every exit, including an exception from the window manager's steps, so
  // a failed initialize can be called again.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{initializing_};

  co_await windows_->ensureInitialized();

  std::optional<DesktopWindowState> restored;
  try {
    restored = loadState();
    // If the settings read or the display query throws, the catch below drops the state and the
    // window starts as on a first run.
    if (restored) restored = restored->fitTo(displayRects());
  } catch (const std::exception& e) {
    AppLogger::instance().warning(lcWindow(), QStringLiteral("geometry restore failed"), e);
    restored.reset();
  }

  platform::WindowOptions options;
  // For example, on a first start with an 800 × 600 primary display, firstSize gives 800 × 600,
  // and the minimum below shrinks from 960 × 600 to the same 800 × 600.
  options.size = restored ? restored->bounds().size() : firstSize();
  // Only a window with no stored frame is centred; a restored frame keeps the position fitTo
  // chose.
  options.center = !restored;
  // A screen smaller than the usual minimum takes a smaller one.
  options.minimumSize =
      QSizeF(DesktopWindowState::kMinWidth, DesktopWindowState::kMinHeight).boundedTo(options.size);
  options.backgroundColor = Qt::transparent;
  options.title = QStringLiteral("Kelv IPTV");
  options.systemTitleBar = true;
  co_await windows_->waitUntilReadyToShow(options);

  connect(windows_.get(), &platform::WindowManager::maximized, this, &DesktopWindowService::scheduleSave);
  connect(windows_.get(), &platform::WindowManager::unmaximized, this, &DesktopWindowService::scheduleSave);
  connect(windows_.get(), &platform::WindowManager::moved, this, &DesktopWindowService::scheduleSave);
  connect(windows_.get(), &platform::WindowManager::resized, this, &DesktopWindowService::scheduleSave);
  connect(windows_.get(), &platform::WindowManager::enteredFullScreen, this, [this] { fullScreen_ = true; });
  connect(windows_.get(), &platform::WindowManager::leftFullScreen, this, [this] { fullScreen_ = false; });
  listening_ = true;
  initialized_ = true;
  showWindow(restored);
}

void DesktopWindowService::showWindow(const std::optional<DesktopWindowState>& restored) {
  if (restored) {
    try {
      windows_->setBounds(restored->bounds());
      // Seeds the frame to restore to, so a save made while the restored window is still maximised
      // has a frame to write.
      lastNormalBounds_ = restored->bounds();
      if (restored->maximized()) windows_->maximize();
    } catch (const std::exception& e) {
      AppLogger::instance().warning(lcWindow(), QStringLiteral("geometry apply failed"), e);
    }
  }
  windows_->show();
  windows_->focus();
}

std::optional<DesktopWindowState> DesktopWindowService::loadState() const {
  const auto stored = settings_->readRaw(kStorageKey);
  // Nothing stored, or an empty stored value, means a first start.
  if (!stored || stored->empty()) return std::nullopt;
  // An unreadable value counts as none, silently.
  const auto json = nlohmann::ordered_json::parse(*stored, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::nullopt;
  return DesktopWindowState::fromJson(json);
}

std::vector<QRectF> DesktopWindowService::displayRects() const {
  if (!screens_) return {};
  const platform::Display primary = screens_->primaryDisplay();
  // The primary display goes first, because fitTo and firstSize treat the front rectangle as the
  // primary.
  std::vector<QRectF> rects{rectOf(primary)};
  for (const platform::Display& display : screens_->allDisplays()) {
    // Skips the primary, already at the front, by matching ids.
    if (display.id != primary.id) rects.push_back(rectOf(display));
  }
  return rects;
}

QSizeF DesktopWindowService::firstSize() const {
  try {
    return DesktopWindowState::firstSize(displayRects());
  } catch (const std::exception& e) {
    AppLogger::instance().warning(lcWindow(), QStringLiteral("display query failed"), e);
    return DesktopWindowState::kDefaultSize;
  }
}

void DesktopWindowService::scheduleSave() {
  // Each window signal hands the save to the debouncer, which was built with kSaveDelay, instead
  // of writing at once.
  saver_.run([this] { save(); });
}

void DesktopWindowService::save() {
  // A full-screen frame is never stored.
  if (!initialized_ || fullScreen_) return;
  try {
    const bool maximized = windows_->isMaximized();
    // While maximised the stored frame stays the one to restore to.
    if (!maximized) lastNormalBounds_ = windows_->bounds();
    // The window is maximised and no normal frame has been seen yet, so there is nothing worth
    // storing.
    if (!lastNormalBounds_) return;
    settings_->writeRaw(kStorageKey, DesktopWindowState(*lastNormalBounds_, maximized).toJson().dump());
  } catch (const std::exception& e) {
    AppLogger::instance().warning(lcWindow(), QStringLiteral("geometry save failed"), e);
  }
}

QCoro::Task<void> DesktopWindowService::setFullScreen(bool wanted) {
  if (!initialized_ || wanted == fullScreen_) co_return;
  try {
    windows_->setFullScreen(wanted);
    // Set only after the window manager accepted the change; on failure the old value stays and
    // the next call tries again.
    fullScreen_ = wanted;
  } catch (const std::exception& e) {
    AppLogger::instance().warning(lcWindow(), QStringLiteral("fullscreen toggle failed"), e);
  }
}

void DesktopWindowService::dispose() {
  saver_.dispose();
  // Drops every connection from the window manager to this service; listening_ makes a second
  // dispose, such as the destructor's, skip this step.
  if (listening_ && windows_) disconnect(windows_.get(), nullptr, this, nullptr);
  listening_ = false;
}

}  // namespace kelv
