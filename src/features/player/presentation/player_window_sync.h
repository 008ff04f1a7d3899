#pragma once

#include "core/platform/wake_lock.h"
#include "core/state/container.h"

#include <memory>

namespace kelv {

class DesktopWindowService;

// Keeps the screen awake, and the window's full screen in step with the display state.
class PlayerWindowSync {
 public:
  explicit PlayerWindowSync(state::Container& container);
  // Lets the screen sleep and leaves the full screen the page entered; the
  // display state keeps the wish for the next page.
  ~PlayerWindowSync();
  PlayerWindowSync(const PlayerWindowSync&) = delete;
  PlayerWindowSync& operator=(const PlayerWindowSync&) = delete;

  // The page's first frame: a full-screen display state is applied from now.
  void firstFrame();
  // The display state changed.
  void followDisplay();

 private:
  void apply(bool fullscreen);

  state::Container& container_;
  std::unique_ptr<platform::WakeLockHold> wakeLock_;
  std::shared_ptr<DesktopWindowService> windowService_;
  bool applied_ = false;
  bool lastFullscreen_ = false;
};

}  // namespace kelv
