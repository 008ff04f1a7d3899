#include "core/platform/accessibility_bus_check.h"

#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

#include <QDBusError>
#include <QDBusMessage>

namespace kelv::platform {

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");

}  // namespace

AccessibilityBusCheck::AccessibilityBusCheck(QDBusConnection bus, std::chrono::milliseconds bound)
    : bus_(std::move(bus)), bound_(bound) {}

AccessibilityBusCheck::Outcome AccessibilityBusCheck::run() const {
  if (!bus_.isConnected()) return Outcome::noService;
  const int timeout = int(bound_.count());
  // Asked of the bus itself, as the bridge asks: a call to the service would
  // start one where the desktop starts it on demand.
  QDBusMessage owned = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  owned << kService;
  const QDBusMessage hasOwner = bus_.call(owned, QDBus::Block, timeout);
  if (hasOwner.type() != QDBusMessage::ReplyMessage || hasOwner.arguments().value(0) != QVariant(true)) {
    return Outcome::noService;
  }

  QDBusMessage status = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
  status << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
  status.setAutoStartService(false);
  const QDBusMessage answer = bus_.call(status, QDBus::Block, timeout);
  // An error from the service is an answer too: the bridge's reads end as soon.
  const QDBusError::ErrorType error =
      answer.type() == QDBusMessage::ErrorMessage ? QDBusError(answer).type() : QDBusError::NoError;
  if (error != QDBusError::NoReply && error != QDBusError::Timeout) return Outcome::answered;

  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  AppLogger::instance().warning(
      lcCore(), QStringLiteral("the accessibility service did not answer within %1 ms; "
                               "accessibility is taken as on, so its status is never waited for")
                    .arg(bound_.count()));
  return Outcome::silent;
}

}  // namespace kelv::platform
