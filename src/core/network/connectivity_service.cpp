/*
 * Reduces the platform monitor's connection reports to an online or offline status. The
 * constructor subscribes to reports, starts monitoring and asks once for the current state. Both
 * paths end in update, which stores a changed status and emits changed on a later turn of the
 * event loop. dispose disconnects from the monitor and sets a flag that every path checks, so
 * nothing is emitted after it.
 */
#include "core/network/connectivity_service.h"

#include <QCoroTask>

#include <algorithm>
#include <functional>

namespace kelv {

namespace {

QCoro::Task<void> askOnce(QPointer<ConnectivityService> service,
                          std::shared_ptr<platform::ConnectivityMonitor> monitor,
                          std::function<void(const QList<platform::ConnectionKind>&)> deliver) {
  try {
    // The QPointer is checked after the await, because the service may be destroyed while the
    // question is pending.
    const auto kinds = co_await monitor->checkConnectivity();
    if (service) deliver(kinds);
  } catch (...) {
    // The first answer is optional: until a report comes the app believes it is online.
  }
}

}  // namespace

ConnectivityService::ConnectivityService(std::shared_ptr<platform::ConnectivityMonitor> monitor)
    : monitor_(std::move(monitor)) {
  // With no monitor nothing subscribes, and status_ keeps its initial value of online.
  if (!monitor_) return;
  connect(monitor_.get(), &platform::ConnectivityMonitor::connectivityChanged, this,
          &ConnectivityService::onReport);
  monitor_->startMonitoring();
  // The returned task is not awaited, so its answer arrives later through this callback, which
  // checks the disposed flag again.
  askOnce(this, monitor_, [this](const QList<platform::ConnectionKind>& kinds) {
    if (!disposed_) update(deriveStatus(kinds));
  });
}

ConnectivityService::~ConnectivityService() { dispose(); }

NetworkStatus ConnectivityService::deriveStatus(const QList<platform::ConnectionKind>& kinds) {
  // An empty list counts as offline, and so does a list holding only none.
  const bool anyReal = std::any_of(kinds.begin(), kinds.end(), [](platform::ConnectionKind kind) {
    return kind != platform::ConnectionKind::none;
  });
  return anyReal ? NetworkStatus::online : NetworkStatus::offline;
}

void ConnectivityService::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (monitor_) disconnect(monitor_.get(), nullptr, this, nullptr);
}

void ConnectivityService::onReport(const QList<platform::ConnectionKind>& kinds) {
  // The first report always passes because lastReport_ starts empty. The one-off question does not
  // set lastReport_, so a later identical report is still handled.
  if (disposed_ || lastReport_ == kinds) return;
  lastReport_ = kinds;
  update(deriveStatus(kinds));
}

void ConnectivityService::update(NetworkStatus next) {
  // Reaching the same status through a different report emits nothing.
  if (next == status_) return;
  status_ = next;
  // Listeners hear of it on a later turn of the event loop, never inside the report.
  QMetaObject::invokeMethod(
      this,
      [this, next] {
        // The flag is checked again at delivery, because dispose may run between queueing and the
        // event-loop turn.
        if (!disposed_) emit changed(next);
      },
      Qt::QueuedConnection);
}

}  // namespace kelv
