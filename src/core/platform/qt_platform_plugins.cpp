#include "core/platform/qt_platform_plugins.h"

#include "core/platform/dbus_wake_lock.h"
#include "core/platform/keychain_storage.h"
#include "core/platform/platform_services.h"
#include "core/platform/qt_connectivity_monitor.h"
#include "core/platform/qt_screens.h"
#include "core/platform/qt_window_manager.h"

#include <QDir>
#include <QStandardPaths>

#include <QHash>

#include <functional>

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

void registerQtPlatformPlugins() {
  auto& services = PlatformServices::instance();
  // One registration step per plugin slot, in the fixed order. Slots whose
  // services arrive with their own areas only mark their place here.
  const QHash<QString, std::function<void()>> steps = {
      {QStringLiteral("connectivity"),
       [&] { services.provide<ConnectivityMonitor>(std::make_shared<QtConnectivityMonitor>()); }},
      {QStringLiteral("secure-storage"),
       [&] { services.provide<SecureStorage>(std::make_shared<KeychainStorage>()); }},
      {QStringLiteral("screens"), [&] { services.provide<Screens>(std::make_shared<QtScreens>()); }},
      {QStringLiteral("sqlite"), [&] { services.provide<PathService>(std::make_shared<QtPathService>()); }},
      // The host's window exists only later; the manager finds it when first initialised.
      {QStringLiteral("window-manager"),
       [&] { services.provide<WindowManager>(std::make_shared<QtWindowManager>()); }},
  };
  for (const QString& plugin : PlatformServices::pluginOrder()) {
    if (auto it = steps.constFind(plugin); it != steps.constEnd()) it.value()();
    services.markRegistered(plugin);
  }
  // Not a host plugin slot: the wake lock is the desktop's own service.
  services.provide<WakeLock>(std::make_shared<DbusWakeLock>());
}

}  // namespace kelv::platform
