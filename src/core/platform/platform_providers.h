#pragma once

#include "core/state/providers.h"

#include <QString>

#include <memory>
#include <vector>

namespace kelv::platform {

class ConnectivityMonitor;
class Screens;
class SecureStorage;
class WakeLock;
class WindowManager;

// Where the app keeps its files.
class PathService {
 public:
  virtual ~PathService() = default;
  [[nodiscard]] virtual QString appSupportDirectory() const = 0;
  [[nodiscard]] virtual QString temporaryDirectory() const = 0;
  // Kept between runs, this user's only (downloaded artwork).
  [[nodiscard]] virtual QString cacheDirectory() const = 0;
};

// What the host registered, slot by slot. A service left empty was not
// registered: its provider answers nullptr and its readers do without.
struct HostServices {
  std::shared_ptr<PathService> paths{};
  std::shared_ptr<SecureStorage> secureStorage{};
  std::shared_ptr<ConnectivityMonitor> connectivityMonitor{};
  std::shared_ptr<Screens> screens{};
  std::shared_ptr<WindowManager> windowManager{};
  std::shared_ptr<WakeLock> wakeLock{};

  // The registered services as container overrides; the container that takes
  // them is their last owner, so their Qt objects go with it.
  [[nodiscard]] std::vector<state::Override> takeOverrides();
};

}  // namespace kelv::platform

// The platform services, one provider each; nullptr where the host registered
// none. The app's container gets the host's services as overrides, tests their fakes.
namespace kelv {

extern const state::Provider<std::shared_ptr<platform::PathService>> pathServiceProvider;
extern const state::Provider<std::shared_ptr<platform::SecureStorage>> secureStorageProvider;
extern const state::Provider<std::shared_ptr<platform::ConnectivityMonitor>> connectivityMonitorProvider;
extern const state::Provider<std::shared_ptr<platform::Screens>> screensProvider;
extern const state::Provider<std::shared_ptr<platform::WindowManager>> windowManagerProvider;
extern const state::Provider<std::shared_ptr<platform::WakeLock>> wakeLockProvider;

}  // namespace kelv
