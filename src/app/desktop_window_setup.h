#pragma once

#include "core/state/container.h"

#include <QCoroTask>

class QWindow;

namespace kelv {

// The start-up step that restores the saved geometry and shows the window
// through the window service. Never fails: a failed setup is logged and the
// window is shown as it is rather than left hidden.
QCoro::Task<void> configureDesktopWindow(state::Container& container, QWindow& window);

}  // namespace kelv
