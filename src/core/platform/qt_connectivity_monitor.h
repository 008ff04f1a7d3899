#pragma once

#include "core/platform/connectivity_monitor.h"

namespace kelv::platform {

// Connectivity from QNetworkInformation. Without a backend it reports
// nothing and every check fails, so the app keeps believing it is online.
class QtConnectivityMonitor final : public ConnectivityMonitor {
  Q_OBJECT

 public:
  QCoro::Task<QList<ConnectionKind>> checkConnectivity() override;
  void startMonitoring() override;

 private:
  // Loads the backend once; false when the platform has none.
  bool ensureBackend();
  void report();

  bool triedBackend_ = false;
  bool monitoring_ = false;
};

}  // namespace kelv::platform
