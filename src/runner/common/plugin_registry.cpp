/*
 * Hands each name in kPluginOrder to the registry, in array order.
 */
#include "runner/common/plugin_registry.h"

namespace kelv::runner {

void registerPlugins(PluginRegistry& registry) {
  for (std::string_view plugin : kPluginOrder) registry.registerPlugin(plugin);
}

}  // namespace kelv::runner
