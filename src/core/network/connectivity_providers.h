#pragma once

#include "core/network/connectivity_service.h"
#include "core/state/providers.h"

#include <memory>

// The connectivity service over the host's monitor, and its status as a stream.
namespace kelv {

extern const state::Provider<std::shared_ptr<ConnectivityService>> connectivityProvider;

// The status changes only; no value until the first change (readers count
// that as online).
extern const state::StreamProvider<NetworkStatus> networkStatusProvider;

}  // namespace kelv
