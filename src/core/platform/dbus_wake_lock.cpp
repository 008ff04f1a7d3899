/*
 * Holds the desktop's screen-saver inhibition while at least one caller has it enabled, counting
 * holders so that only the first enable inhibits and only the last disable releases. Inhibit is
 * sent asynchronously, and requestPending_ blocks a second request while one is under way. The
 * cookie in the reply is what UnInhibit needs later. If the last holder left before the reply
 * arrived, the reply handler releases at once.
 */
#include "core/platform/dbus_wake_lock.h"

#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kelv::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

}  // namespace

DbusWakeLock::DbusWakeLock(QObject* parent) : QObject(parent) {}

DbusWakeLock::~DbusWakeLock() { release(); }

void DbusWakeLock::enable() {
  // Only the step from zero to one holder asks for inhibition; going from 2 to 3 holders sends
  // nothing on the bus.
  if (++holders_ == 1) inhibit();
}

void DbusWakeLock::disable() {
  // An unmatched disable is ignored, so the count never drops below zero.
  if (holders_ == 0) return;
  if (--holders_ == 0) release();
}

void DbusWakeLock::inhibit() {
  // Either the inhibition is already held or a reply is still awaited; sending again would take a
  // second cookie.
  if (cookie_ || requestPending_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (!std::exchange(unavailableLogged_, true)) {
      AppLogger::instance().info(lcCore(), QStringLiteral("wake lock unavailable: no session bus"));
    }
    return;
  }
  auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
  message << QStringLiteral("Kelv IPTV") << QStringLiteral("Playing video");
  // Asynchronous, so a slow or absent desktop service never blocks the UI.
  requestPending_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    requestPending_ = false;
    QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
      if (!std::exchange(unavailableLogged_, true)) {
        AppLogger::instance().info(lcCore(),
                                   QStringLiteral("wake lock unavailable: ") + reply.error().message());
      }
      return;
    }
    cookie_ = reply.value();
    // Every holder left while the request was under way.
    if (holders_ == 0) release();
  });
}

void DbusWakeLock::release() {
  // At process exit the bus may already be gone; the desktop drops the
  // inhibition with the connection anyway.
  if (!cookie_ || !QCoreApplication::instance()) return;
  auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
  message << *cookie_;
  // The cookie is cleared before sending, so a later enable inhibits afresh even while this
  // UnInhibit is still in flight.
  cookie_.reset();
  QDBusConnection::sessionBus().asyncCall(message);
}

}  // namespace kelv::platform
