/*
 * Reports connectivity through Qt's QNetworkInformation. A backend is loaded on first need. Each
 * answer maps the current reachability and transport medium to connection kinds. Once monitoring
 * starts, each change to either becomes a connectivityChanged signal, except that an unknown
 * reachability is reported as nothing.
 */
#include "core/platform/qt_connectivity_monitor.h"

#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

#include <QNetworkInformation>

#include <optional>
#include <stdexcept>

namespace kelv::platform {

namespace {

// An unknown reachability is no report at all.
std::optional<QList<ConnectionKind>> kindsOf(const QNetworkInformation& info) {
  using Reachability = QNetworkInformation::Reachability;
  using Medium = QNetworkInformation::TransportMedium;
  // Reachability alone decides between no answer, no connection and connected; the medium matters
  // only when connected.
  switch (info.reachability()) {
    case Reachability::Unknown:
      return std::nullopt;
    case Reachability::Disconnected:
      return QList<ConnectionKind>{ConnectionKind::none};
    case Reachability::Local:
    case Reachability::Site:
    case Reachability::Online:
      break;
  }
  switch (info.transportMedium()) {
    case Medium::Ethernet:
      return QList<ConnectionKind>{ConnectionKind::ethernet};
    case Medium::WiFi:
      return QList<ConnectionKind>{ConnectionKind::wifi};
    case Medium::Cellular:
      return QList<ConnectionKind>{ConnectionKind::mobile};
    case Medium::Bluetooth:
      return QList<ConnectionKind>{ConnectionKind::bluetooth};
    case Medium::Unknown:
      break;
  }
  // A reachable network over an unknown medium is still connected, so it counts as other rather
  // than none.
  return QList<ConnectionKind>{ConnectionKind::other};
}

}  // namespace

bool QtConnectivityMonitor::ensureBackend() {
  if (!triedBackend_) {
    // Loading is tried only once; later calls just check whether a backend instance exists.
    triedBackend_ = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
      AppLogger::instance().info(lcStartup(),
                                 QStringLiteral("no network information backend; connectivity stays online"));
    }
  }
  return QNetworkInformation::instance() != nullptr;
}

QCoro::Task<QList<ConnectionKind>> QtConnectivityMonitor::checkConnectivity() {
  if (!ensureBackend()) throw std::runtime_error("no network information backend");
  auto kinds = kindsOf(*QNetworkInformation::instance());
  // An Unknown reachability throws here instead of guessing.
  if (!kinds) throw std::runtime_error("connectivity not known yet");
  co_return *kinds;
}

void QtConnectivityMonitor::startMonitoring() {
  // Without a backend there is nothing to connect to, and monitoring_ stays false, so a later call
  // checks again.
  if (monitoring_ || !ensureBackend()) return;
  monitoring_ = true;
  QNetworkInformation* info = QNetworkInformation::instance();
  connect(info, &QNetworkInformation::reachabilityChanged, this, &QtConnectivityMonitor::report);
  connect(info, &QNetworkInformation::transportMediumChanged, this, &QtConnectivityMonitor::report);
}

void QtConnectivityMonitor::report() {
  // A change to Unknown emits nothing, so listeners keep the last kinds they received.
  if (auto kinds = kindsOf(*QNetworkInformation::instance())) emit connectivityChanged(*kinds);
}

}  // namespace kelv::platform
