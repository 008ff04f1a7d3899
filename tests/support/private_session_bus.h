#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kelv::test {

// A session bus of the test's own: dbus-daemon with a configuration that
// starts no service on demand, ended with the test.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the daemon did not start.
  [[nodiscard]] QString address() const { return address_; }

 private:
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
};

// The program tests/programs/accessibility_service.cpp on `bus`, owning the
// accessibility service's name once started.
class AccessibilityServiceOwner {
 public:
  enum class Mode { silent, answering };

  AccessibilityServiceOwner(const PrivateSessionBus& bus, const QString& program, Mode mode);
  ~AccessibilityServiceOwner();
  AccessibilityServiceOwner(const AccessibilityServiceOwner&) = delete;
  AccessibilityServiceOwner& operator=(const AccessibilityServiceOwner&) = delete;

  // It owns the name; false when it could not.
  [[nodiscard]] bool owns();
  // Everything it has been asked so far, a line per call: "asked <member> <arguments>".
  [[nodiscard]] QString asked();

 private:
  QProcess process_;
  QString output_;
};

}  // namespace kelv::test
