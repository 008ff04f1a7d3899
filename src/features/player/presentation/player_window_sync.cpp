/*
 * Holds a wake lock for as long as it lives and mirrors the display state's fullscreen flag onto
 * the desktop window. firstFrame applies the flag once the page has drawn, and followDisplay
 * applies each later change. The destructor releases the lock and leaves full screen if full
 * screen was the last thing applied.
 */
#include "features/player/presentation/player_window_sync.h"

#include "core/async/detach.h"
#include "core/platform/desktop_window_service.h"
#include "core/platform/platform_providers.h"
#include "data/datasources/local/store_providers.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/video_display_controller.h"
#include "features/player/player_log.h"

namespace kelv {

PlayerWindowSync::PlayerWindowSync(state::Container& container)
    : container_(container),
      wakeLock_(std::make_unique<platform::WakeLockHold>(container.read(wakeLockProvider))),
      windowService_(container.read(desktopWindowProvider)),
      lastFullscreen_(container.read(videoDisplayProvider).fullscreen) {}

PlayerWindowSync::~PlayerWindowSync() {
  wakeLock_.reset();
  if (applied_) apply(false);
}

void PlayerWindowSync::firstFrame() {
  if (container_.read(videoDisplayProvider).fullscreen) apply(true);
}

void PlayerWindowSync::followDisplay() {
  const bool fullscreen = container_.read(videoDisplayProvider).fullscreen;
  if (fullscreen == lastFullscreen_) return;
  lastFullscreen_ = fullscreen;
  apply(fullscreen);
}

void PlayerWindowSync::apply(bool fullscreen) {
  applied_ = fullscreen;
  if (windowService_) detach(windowService_->setFullScreen(fullscreen), lcPlayer());
}

}  // namespace kelv
