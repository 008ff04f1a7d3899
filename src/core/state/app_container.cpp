/*
 * Holds one process-wide container pointer; appContainer asserts that it was set before use.
 */
#include "core/state/app_container.h"

namespace kelv::state {
namespace {

Container* g_container = nullptr;

}  // namespace

void setAppContainer(Container* container) noexcept { g_container = container; }

Container& appContainer() {
  Q_ASSERT(g_container);
  return *g_container;
}

}  // namespace kelv::state
