/*
 * Maps one key press on the player page to an action from the key, whether a channel plays and the
 * overlay's state. Keys that act the same everywhere are matched first; arrows then seek outside a
 * channel and zap inside one, and digits count only for a channel.
 */
#include "features/player/presentation/player_key_map.h"

namespace kelv {

namespace {

// Matched on the label rather than the key code, so keypad digits need no separate check.
bool isDigitLabel(const QString& text) { return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'; }

}  // namespace

PlayerKeyAction mapPlayerKey(const PlayerKeyPress& press, const PlayerKeyContext& context) {
  if (press.autoRepeat) return PlayerKeyAction::none;
  const bool keypad = press.modifiers.testFlag(Qt::KeypadModifier);
  switch (press.key) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
      return PlayerKeyAction::togglePlayPause;
    case Qt::Key_F:
    case Qt::Key_F11:
      return PlayerKeyAction::toggleFullscreen;
    case Qt::Key_Z:
      return PlayerKeyAction::zoomIn;
    case Qt::Key_X:
      return PlayerKeyAction::zoomOut;
    case Qt::Key_R:
      return PlayerKeyAction::resetZoom;
    case Qt::Key_M:
      return PlayerKeyAction::toggleMute;
    case Qt::Key_Escape:
      return PlayerKeyAction::escape;
    default:
      break;
  }
  // Left and Right seek only when no channel plays; on a channel they fall through to none.
  if (!context.channel && press.key == Qt::Key_Left) return PlayerKeyAction::seekBack;
  if (!context.channel && press.key == Qt::Key_Right) return PlayerKeyAction::seekForward;
  // A zap shows the overlay: the next press must zap again, not land on a control.
  if (context.channel && (!context.overlayVisible || context.overlayPassive)) {
    if (press.key == Qt::Key_Up || press.key == Qt::Key_ChannelUp) return PlayerKeyAction::zapNext;
    if (press.key == Qt::Key_Down || press.key == Qt::Key_ChannelDown) return PlayerKeyAction::zapPrevious;
  }
  // Equal counts alone, but Plus only from the keypad.
  if (press.key == Qt::Key_Equal || (press.key == Qt::Key_Plus && keypad)) return PlayerKeyAction::volumeUp;
  if (press.key == Qt::Key_Minus) return PlayerKeyAction::volumeDown;
  if (press.key == Qt::Key_Select || press.key == Qt::Key_Return || press.key == Qt::Key_Enter) {
    // With the overlay showing, Enter returns none so that it reaches the focused control.
    return context.overlayVisible ? PlayerKeyAction::none : PlayerKeyAction::showOverlay;
  }
  if (context.channel && isDigitLabel(press.text)) return PlayerKeyAction::digit;
  return PlayerKeyAction::none;
}

}  // namespace kelv
