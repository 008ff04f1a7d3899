#pragma once

#include <QDBusConnection>

#include <chrono>

namespace kelv::platform {

// Qt's accessibility bridge, made as the event loop starts, reads the
// accessibility service's status on the session bus with blocking calls on
// the UI thread, each waiting up to the bus's 25 s default: a service that
// owns its name but never answers holds the window (and its close) that long.
// Asked first, with a short bound, a silent service is found out, and the
// bridge is told to take accessibility as on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON):
// it then skips those reads and asks for the service's address asynchronously.
class AccessibilityBusCheck {
 public:
  enum class Outcome { noService, answered, silent };

  AccessibilityBusCheck(QDBusConnection bus, std::chrono::milliseconds bound);

  // Changes nothing when the service answers in time, when nothing owns its
  // name, or without a bus. Blocks for each answer up to the bound: run it
  // before the event loop, while no window shows.
  Outcome run() const;

 private:
  QDBusConnection bus_;
  std::chrono::milliseconds bound_;
};

}  // namespace kelv::platform
