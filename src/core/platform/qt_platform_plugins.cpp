#include "core/platform/qt_platform_plugins.h"

#include "core/platform/dbus_wake_lock.h"
#include "core/platform/keychain_storage.h"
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
  // The shared temporary folder would let another local user make the folder
  // first; Windows' temporary folder is already the user's own.
  QString cacheDirectory() const override {
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
#endif
  }
};

}  // namespace

void registerQtPlatformPlugin(HostServices& services, const QString& plugin) {
  // Slots whose services arrive with their own areas add nothing here.
  if (plugin == u"connectivity") {
    services.connectivityMonitor = std::make_shared<QtConnectivityMonitor>();
  } else if (plugin == u"secure-storage") {
    services.secureStorage = std::make_shared<KeychainStorage>();
  } else if (plugin == u"screens") {
    services.screens = std::make_shared<QtScreens>();
  } else if (plugin == u"sqlite") {
    services.paths = std::make_shared<QtPathService>();
  } else if (plugin == u"window-manager") {
    // The host's window exists only later; the manager finds it when first initialised.
    services.windowManager = std::make_shared<QtWindowManager>();
  }
}

void registerQtDesktopServices(HostServices& services) {
  services.wakeLock = std::make_shared<DbusWakeLock>();
}

}  // namespace kelv::platform
