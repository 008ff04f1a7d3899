#pragma once

#include "core/platform/platform_providers.h"

#include <QCoroTask>
#include <QStringList>

class QQuickView;

namespace kelv {

class AppLifetime;

// The app module's entry: runs the start-up sequence in the host's window and
// gives the container it makes, holding the host's `services`, to `lifetime`.
// Returns false when the app could not start; the window then shows why.
QCoro::Task<bool> appMain(AppLifetime& lifetime, QQuickView& view, platform::HostServices services,
                          QStringList arguments);

// For the host, after its event loop and before its view goes: completes the
// items the view's engine is still making between frames (a list's items
// beyond the visible ones). One left half-made is deleted later, when the
// engine that made it is gone: a crash, or a damaged heap.
void finishView(QQuickView& view);

}  // namespace kelv
