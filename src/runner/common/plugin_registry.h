#pragma once

#include <array>
#include <string_view>

namespace kelv::runner {

// The platform plugins, in the order the host registers them.
inline constexpr std::array<std::string_view, 11> kPluginOrder = {
    "connectivity",    // network connectivity events
    "drag-and-drop",   // files dropped onto the window
    "core",            // the core plugin linked into the program; the app never calls its channels
    "secure-storage",  // OS-protected secret storage
    "media-engine",    // the libmpv library bundle
    "video-output",    // libmpv video rendered into the engine's textures
    "screens",         // display information
    "sqlite",          // the SQLite library bundle
    "url-launcher",    // external URLs
    "system-volume",   // system volume control (unused by the app)
    "window-manager",  // title, size, position, full screen, events
};

// The engine, as the registry that hands each plugin its registrar.
class PluginRegistry {
 public:
  virtual ~PluginRegistry() = default;
  virtual void registerPlugin(std::string_view name) = 0;
};

// Registers every plugin once, in kPluginOrder.
void registerPlugins(PluginRegistry& registry);

}  // namespace kelv::runner
