#pragma once

namespace kelv::runner {

// What the host program returns to the system.
inline constexpr int kExitClosed = 0;      // the window was closed
inline constexpr int kExitViewFailed = 1;  // the window or the engine's view could not be created

}  // namespace kelv::runner
