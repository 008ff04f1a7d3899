#pragma once

#include "support/screen_window.h"

#include <QString>

#include <vector>

namespace kelv::test {

// A dialog, sheet or menu walked with the keyboard alone from the control
// that has the keyboard: the keys open it, its first focus shows with the
// focus ring, Down moves to the next control and Up back, Escape closes it,
// and the keyboard goes back, ringed.
struct PopupWalk {
  const char* popup;          // its objectName
  std::vector<Qt::Key> keys;  // each moves the keyboard, but digits and letters typed
  QString first;              // "*": whatever control comes first
  const char* next;           // "*": any other control; null when it holds one
  QString back = {};          // gets the keyboard back, when not the opener
};

// Walks it in `screen`, saving the open popup as <screens>/<shot>.png.
void walkPopup(ScreenWindow& screen, const PopupWalk& walk, const QString& shot);

}  // namespace kelv::test
