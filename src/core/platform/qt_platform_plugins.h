#pragma once

#include "core/platform/platform_providers.h"

#include <QString>

namespace kelv::platform {

// The registration entry of one platform plugin slot: adds its Qt-backed
// services to `services`. The host calls it once per slot, in its fixed plugin order.
void registerQtPlatformPlugin(HostServices& services, const QString& plugin);

// Desktop services that are no host plugin slot (the wake lock).
void registerQtDesktopServices(HostServices& services);

}  // namespace kelv::platform
