#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

namespace kelv::platform {

// One kind of active connection; `none` stands for "no connection".
enum class ConnectionKind { none, wifi, ethernet, mobile, vpn, bluetooth, satellite, other };

// The operating system's connectivity reports.
class ConnectivityMonitor : public QObject {
  Q_OBJECT

 public:
  // The active connection kinds now; throws when the platform cannot say.
  virtual QCoro::Task<QList<ConnectionKind>> checkConnectivity() = 0;
  // Starts the `connectivityChanged` reports (at most once; later calls do nothing).
  virtual void startMonitoring() = 0;

 signals:
  void connectivityChanged(const QList<kelv::platform::ConnectionKind>& kinds);
};

}  // namespace kelv::platform
