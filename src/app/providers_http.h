#pragma once

#include "app/providers_stores.h"
#include "core/network/connectivity_service.h"
#include "core/platform/desktop_window_service.h"
#include "core/platform/platform_services.h"
#include "core/state/providers.h"

#include <memory>

// Providers of the platform-facing core services: connectivity and the
// desktop window.
namespace kelv {

inline const state::Provider<std::shared_ptr<ConnectivityService>> connectivityProvider{
    "connectivityProvider", [](state::Ref& ref) {
      auto service = std::make_shared<ConnectivityService>(
          platform::PlatformServices::instance().get<platform::ConnectivityMonitor>());
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

// The status changes only; no value until the first change (readers count
// that as online).
inline const state::StreamProvider<NetworkStatus> networkStatusProvider{
    "networkStatusProvider", [](state::Ref& ref, state::StreamProvider<NetworkStatus>::Emit push) {
      const auto& service = ref.watch(connectivityProvider);
      auto connection = QObject::connect(service.get(), &ConnectivityService::changed, service.get(),
                                         [push](NetworkStatus status) { push(status); });
      ref.onDispose([connection] { QObject::disconnect(connection); });
    }};

// Created not yet initialised and not in full screen; the start-up sequence
// initialises it.
inline const state::Provider<std::shared_ptr<DesktopWindowService>> desktopWindowProvider{
    "desktopWindowProvider", [](state::Ref& ref) {
      const auto& services = platform::PlatformServices::instance();
      auto service = std::make_shared<DesktopWindowService>(ref.watch(settingsStoreProvider),
                                                            services.get<platform::WindowManager>(),
                                                            services.get<platform::Screens>());
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

}  // namespace kelv
