/*
 * Switches the theme, emitting changed only when dark actually flips.
 */
#include "core/theme/theme.h"

namespace kelv {

ThemeState::ThemeState(QObject* parent) : QObject(parent) {}

void ThemeState::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit changed();
}

}  // namespace kelv
