#pragma once

#include "core/platform/connectivity_monitor.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace kelv {

enum class NetworkStatus { online, offline };

// The platform's connectivity reports as one online/offline status. It only
// says whether any interface is up; it never probes a server.
class ConnectivityService : public QObject {
  Q_OBJECT

 public:
  // Without a monitor the status simply stays online.
  explicit ConnectivityService(std::shared_ptr<platform::ConnectivityMonitor> monitor);
  ~ConnectivityService() override;

  [[nodiscard]] NetworkStatus status() const noexcept { return status_; }
  [[nodiscard]] static NetworkStatus deriveStatus(const QList<platform::ConnectionKind>& kinds);
  // Stops listening; nothing is emitted afterwards.
  void dispose();

 signals:
  // Emitted later on the event loop, and only when the status really changes.
  void changed(kelv::NetworkStatus status);

 private:
  void onReport(const QList<platform::ConnectionKind>& kinds);
  void update(NetworkStatus next);

  std::shared_ptr<platform::ConnectivityMonitor> monitor_;
  NetworkStatus status_ = NetworkStatus::online;
  std::optional<QList<platform::ConnectionKind>> lastReport_;
  bool disposed_ = false;
};

}  // namespace kelv
