#include "core/platform/qt_platform_plugins.h"

#include "core/platform/dbus_wake_lock.h"
#include "core/platform/keychain_storage.h"
#include "core/platform/platform_services.h"
#include "core/platform/qt_connectivity_monitor.h"
#include "core/platform/qt_screens.h"
#include "core/platform/qt_window_manager.h"

#include <QDir>
#include <QStandardPaths>

namespace kelv::platform {

namespace {

class QtPathService final : public PathService {
 public:
  QString appSupportDirectory() const override {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  }
  QString temporaryDirectory() const override { return QDir::tempPath(); }
};

}  // namespace

void registerQtPlatformPlugin(const QString& plugin) {
  auto& services = PlatformServices::instance();
  // Slots whose services arrive with their own areas only mark their place.
  if (plugin == u"connectivity") {
    services.provide<ConnectivityMonitor>(std::make_shared<QtConnectivityMonitor>());
  } else if (plugin == u"secure-storage") {
    services.provide<SecureStorage>(std::make_shared<KeychainStorage>());
  } else if (plugin == u"screens") {
    services.provide<Screens>(std::make_shared<QtScreens>());
  } else if (plugin == u"sqlite") {
    services.provide<PathService>(std::make_shared<QtPathService>());
  } else if (plugin == u"window-manager") {
    // The host's window exists only later; the manager finds it when first initialised.
    services.provide<WindowManager>(std::make_shared<QtWindowManager>());
  }
  services.markRegistered(plugin);
}

void registerQtDesktopServices() {
  PlatformServices::instance().provide<WakeLock>(std::make_shared<DbusWakeLock>());
}

}  // namespace kelv::platform
