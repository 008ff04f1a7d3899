#pragma once

#include <QString>

namespace kelv::platform {

// The registration entry of one platform plugin slot: provides its Qt-backed
// services. The host calls it once per slot, in its fixed plugin order.
void registerQtPlatformPlugin(const QString& plugin);

// Desktop services that are no host plugin slot (the wake lock).
void registerQtDesktopServices();

}  // namespace kelv::platform
