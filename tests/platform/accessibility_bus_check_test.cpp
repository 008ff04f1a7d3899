// The check for an accessibility service that never answers, on a session
// bus of the test's own: a silent service is found out within the bound and
// the bridge told to skip its blocking reads; otherwise nothing changes.
#include "core/platform/accessibility_bus_check.h"
#include "support/private_session_bus.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace kelv::platform {
namespace {

using namespace std::chrono_literals;
using Mode = test::AccessibilityServiceOwner::Mode;

const char* const kAlwaysOn = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

TEST(AccessibilityBusCheckTest, OnlyASilentServiceTurnsTheBridgesReadsOff) {
  struct Case {
    const char* name;
    std::optional<Mode> owner;
    bool bus = true;
    AccessibilityBusCheck::Outcome outcome;
  };
  const Case cases[] = {
      {"a silent service", Mode::silent, true, AccessibilityBusCheck::Outcome::silent},
      {"an answering service", Mode::answering, true, AccessibilityBusCheck::Outcome::answered},
      {"no service", std::nullopt, true, AccessibilityBusCheck::Outcome::noService},
      {"no bus", std::nullopt, false, AccessibilityBusCheck::Outcome::noService},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qunsetenv(kAlwaysOn);
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    std::optional<test::AccessibilityServiceOwner> owner;
    if (c.owner) {
      owner.emplace(bus, QStringLiteral(KELV_ACCESSIBILITY_SERVICE), *c.owner);
      ASSERT_TRUE(owner->owns());
    }
    const QString name = QString::fromLatin1(c.name);
    const QString address = c.bus ? bus.address() : QStringLiteral("unix:path=/nonexistent/bus");
    {
      const QDBusConnection connection = QDBusConnection::connectToBus(address, name);
      // Only a silent service is waited for to the bound; the others answer
      // long before any bound a loaded machine could reach.
      const auto bound = c.outcome == AccessibilityBusCheck::Outcome::silent ? 300ms : 60s;
      EXPECT_EQ(AccessibilityBusCheck(connection, bound).run(), c.outcome);
    }
    QDBusConnection::disconnectFromBus(name);
    EXPECT_EQ(qEnvironmentVariableIsSet(kAlwaysOn), c.outcome == AccessibilityBusCheck::Outcome::silent);
    if (owner) {
      EXPECT_TRUE(test::waitFor(
          [&] { return owner->asked().contains(QStringLiteral("asked Get org.a11y.Status IsEnabled")); }));
    }
  }
  qunsetenv(kAlwaysOn);
}

}  // namespace
}  // namespace kelv::platform
