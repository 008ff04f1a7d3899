#pragma once

namespace kelv {

// Prepares libmpv for the process before any player exists. Throws when the
// engine cannot be used.
void initializeMediaEngine();

}  // namespace kelv
