#pragma once

#include <QString>
#include <Qt>

namespace kelv {

// What a key press on the player page asks for; `none` lets the key go on to
// focus traversal and the focused control.
enum class PlayerKeyAction {
  none,
  togglePlayPause,
  toggleFullscreen,
  zoomIn,
  zoomOut,
  resetZoom,
  toggleMute,
  escape,
  seekBack,
  seekForward,
  zapNext,
  zapPrevious,
  volumeUp,
  volumeDown,
  showOverlay,
  digit,
};

struct PlayerKeyPress {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  // The key's label as the toolkit reports it.
  QString text;
  bool autoRepeat = false;
};

struct PlayerKeyContext {
  // A channel is playing (live or a catch-up replay).
  bool channel = false;
  bool overlayVisible = true;
  // The overlay shows, but the user has not moved into its controls since
  // (Tab, Left, Right, Enter, a click): it came with a zap, a channel change,
  // Space or the pointer, or a popup of the page just closed.
  bool overlayPassive = false;
};

// The player page's key map. Repeats are never handled, so holding a key does
// not repeat its action.
[[nodiscard]] PlayerKeyAction mapPlayerKey(const PlayerKeyPress& press, const PlayerKeyContext& context);

}  // namespace kelv
