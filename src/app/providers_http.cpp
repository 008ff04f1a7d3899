/*
 * Defines the providers for connectivity, the network status stream and the desktop window
 * service. Each builds its object from platform services and tears it down through the provider's
 * dispose hook. The status stream watches the connectivity provider and forwards each changed
 * signal to its emitter.
 */
#include "app/providers_http.h"

namespace kelv {

const state::Provider<std::shared_ptr<ConnectivityService>> connectivityProvider{
    "connectivityProvider", [](state::Ref& ref) {
      auto service = std::make_shared<ConnectivityService>(
          platform::PlatformServices::instance().get<platform::ConnectivityMonitor>());
      // The dispose lambda holds its own shared_ptr, so the service lives at least until dispose()
      // runs.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

const state::StreamProvider<NetworkStatus> networkStatusProvider{
    "networkStatusProvider", [](state::Ref& ref, state::StreamProvider<NetworkStatus>::Emit push) {
      const auto& service = ref.watch(connectivityProvider);
      auto connection = QObject::connect(service.get(), &ConnectivityService::changed, service.get(),
                                         [push](NetworkStatus status) { push(status); });
      // Disconnecting on dispose keeps the signal from pushing into this stream after its build is
      // disposed.
      ref.onDispose([connection] { QObject::disconnect(connection); });
    }};

const state::Provider<std::shared_ptr<DesktopWindowService>> desktopWindowProvider{
    "desktopWindowProvider", [](state::Ref& ref) {
      const auto& services = platform::PlatformServices::instance();
      auto service = std::make_shared<DesktopWindowService>(ref.watch(settingsStoreProvider),
                                                            services.get<platform::WindowManager>(),
                                                            services.get<platform::Screens>());
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

}  // namespace kelv
