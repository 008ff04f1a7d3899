#pragma once

#include "core/state/container.h"

namespace kelv::state {

// The container the root view runs in, for view models that QML creates
// without arguments; tests hand their own container to the constructor.
void setAppContainer(Container* container) noexcept;
[[nodiscard]] Container& appContainer();

}  // namespace kelv::state
