/*
 * Defines one provider for each platform service; each answers nullptr until it is overridden.
 * takeOverrides turns the services the host registered into overrides for the app's container.
 */
#include "core/platform/platform_providers.h"

#include "core/platform/connectivity_monitor.h"
#include "core/platform/screens.h"
#include "core/platform/secure_storage.h"
#include "core/platform/wake_lock.h"
#include "core/platform/window_manager.h"

namespace kelv {

namespace {

template <class T>
state::Provider<std::shared_ptr<T>> unregistered(std::string name) {
  // The default factory ignores the container and returns an empty pointer, which readers take as
  // "not registered".
  return {std::move(name), [](state::Ref&) { return std::shared_ptr<T>(); }};
}

template <class T>
void overrideIfRegistered(std::vector<state::Override>& overrides,
                          const state::Provider<std::shared_ptr<T>>& provider, std::shared_ptr<T>& service) {
  // Moves the service out of its slot, so after takeOverrides the HostServices holds nothing and a
  // second call returns no overrides.
  if (service) overrides.push_back(provider.overrideWithValue(std::exchange(service, nullptr)));
}

}  // namespace

const state::Provider<std::shared_ptr<platform::PathService>> pathServiceProvider =
    unregistered<platform::PathService>("pathServiceProvider");
const state::Provider<std::shared_ptr<platform::SecureStorage>> secureStorageProvider =
    unregistered<platform::SecureStorage>("secureStorageProvider");
const state::Provider<std::shared_ptr<platform::ConnectivityMonitor>> connectivityMonitorProvider =
    unregistered<platform::ConnectivityMonitor>("connectivityMonitorProvider");
const state::Provider<std::shared_ptr<platform::Screens>> screensProvider =
    unregistered<platform::Screens>("screensProvider");
const state::Provider<std::shared_ptr<platform::WindowManager>> windowManagerProvider =
    unregistered<platform::WindowManager>("windowManagerProvider");
const state::Provider<std::shared_ptr<platform::WakeLock>> wakeLockProvider =
    unregistered<platform::WakeLock>("wakeLockProvider");

// Only filled slots become overrides; an empty slot leaves its provider on the nullptr default.
std::vector<state::Override> platform::HostServices::takeOverrides() {
  std::vector<state::Override> overrides;
  // One call per slot, in the order of the struct's fields.
  overrideIfRegistered(overrides, pathServiceProvider, paths);
  overrideIfRegistered(overrides, secureStorageProvider, secureStorage);
  overrideIfRegistered(overrides, connectivityMonitorProvider, connectivityMonitor);
  overrideIfRegistered(overrides, screensProvider, screens);
  overrideIfRegistered(overrides, windowManagerProvider, windowManager);
  overrideIfRegistered(overrides, wakeLockProvider, wakeLock);
  return overrides;
}

}  // namespace kelv
