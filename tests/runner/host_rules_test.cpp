// Plain C++: built natively and for Windows, where it runs under wine.
#include "runner/common/dpi_scale.h"
#include "runner/common/plugin_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelv::runner {
namespace {

TEST(DpiScale, ScalesLogicalPixelsAndTruncatesTowardZero) {
  struct Case {
    int logical;
    unsigned dpi;
    int expected;
  } const cases[] = {
      {1280, 96, 1280}, {10, 144, 15}, {1280, 144, 1920}, {800, 144, 1200}, {10, 120, 12}, {-10, 120, -12},
      {-7, 120, -8},    {3, 168, 5},   {1, 72, 0},        {-1, 72, 0},      {0, 192, 0},
  };
  // Each result is logical × dpi / 96, truncated toward zero. For example, 10 at 144 gives 15, -7
  // at 120 gives -8.75 and so -8, and 1 or -1 at 72 gives ±0.75 and so 0.
  for (const Case& c : cases) {
    EXPECT_EQ(scaleForDpi(c.logical, c.dpi), c.expected) << c.logical << " at " << c.dpi << " DPI";
  }
}

// Records each registered name in call order, so the test can check both the order and any
// duplicates.
class RecordingRegistry final : public PluginRegistry {
 public:
  void registerPlugin(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

TEST(PluginRegistration, RegistersElevenPluginsOnceInTheFixedOrder) {
  RecordingRegistry registry;
  registerPlugins(registry);
  // Comparing whole vectors checks the count and the order, and that no name is registered twice.
  EXPECT_EQ(registry.names,
            (std::vector<std::string>{"connectivity", "drag-and-drop", "core", "secure-storage",
                                      "media-engine", "video-output", "screens", "sqlite", "url-launcher",
                                      "system-volume", "window-manager"}));
}

}  // namespace
}  // namespace kelv::runner
