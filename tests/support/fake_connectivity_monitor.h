#pragma once

#include "core/platform/connectivity_monitor.h"

#include <QCoroSignal>

#include <optional>
#include <stdexcept>

namespace kelv::test {

// Connectivity reports on demand. The first check answers `initial` (or
// fails when it is empty); with `holdCheck` it waits for `releaseCheck`.
class FakeConnectivityMonitor final : public platform::ConnectivityMonitor {
  Q_OBJECT

 public:
  std::optional<QList<platform::ConnectionKind>> initial;
  bool holdCheck = false;
  int startCalls = 0;

  QCoro::Task<QList<platform::ConnectionKind>> checkConnectivity() override {
    if (holdCheck) co_await qCoro(this, &FakeConnectivityMonitor::checkReleased);
    if (!initial) throw std::runtime_error("connectivity unavailable");
    QList<platform::ConnectionKind> copy = *initial;
    co_return copy;
  }
  void startMonitoring() override { ++startCalls; }

  void report(const QList<platform::ConnectionKind>& kinds) { emit connectivityChanged(kinds); }
  void releaseCheck() { emit checkReleased(); }

 signals:
  void checkReleased();
};

}  // namespace kelv::test
