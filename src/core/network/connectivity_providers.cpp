/*
 * Wires the connectivity service into the state providers. One provider builds the service from
 * the platform monitor and disposes it along with the provider, and a stream provider forwards
 * each changed signal as a stream value.
 */
#include "core/network/connectivity_providers.h"

#include "core/platform/platform_providers.h"

namespace kelv {

const state::Provider<std::shared_ptr<ConnectivityService>> connectivityProvider{
    "connectivityProvider", [](state::Ref& ref) {
      auto service = std::make_shared<ConnectivityService>(ref.watch(connectivityMonitorProvider));
      // The lambda holds its own shared_ptr to the service, so the service is still alive when
      // dispose runs.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

const state::StreamProvider<NetworkStatus> networkStatusProvider{
    "networkStatusProvider", [](state::Ref& ref, state::StreamProvider<NetworkStatus>::Emit push) {
      const auto& service = ref.watch(connectivityProvider);
      // The connection uses the service as its context, and it is cut when the stream provider is
      // disposed.
      auto connection = QObject::connect(service.get(), &ConnectivityService::changed, service.get(),
                                         [push](NetworkStatus status) { push(status); });
      ref.onDispose([connection] { QObject::disconnect(connection); });
    }};

}  // namespace kelv
