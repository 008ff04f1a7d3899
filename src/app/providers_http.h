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

extern const state::Provider<std::shared_ptr<ConnectivityService>> connectivityProvider;

// The status changes only; no value until the first change (readers count
// that as online).
extern const state::StreamProvider<NetworkStatus> networkStatusProvider;

// Created not yet initialised and not in full screen; the start-up sequence
// initialises it.
extern const state::Provider<std::shared_ptr<DesktopWindowService>> desktopWindowProvider;

}  // namespace kelv
