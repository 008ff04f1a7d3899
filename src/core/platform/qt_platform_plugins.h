#pragma once

namespace kelv::platform {

// Registers the Qt-backed platform services in the fixed plugin order.
// Called once by the host before the app's entry.
void registerQtPlatformPlugins();

}  // namespace kelv::platform
