/*
 * Builds the engine's paths by appending fixed file names to the data folder; the entrypoint
 * arguments start empty for the caller to fill.
 */
#include "runner/windows/engine_view.h"

namespace kelv::runner::windows {

EngineProject EngineProject::fromDataFolder(const std::wstring& folder) {
  return EngineProject{
      .assetsPath = folder + L"\\assets",
      .icuDataPath = folder + L"\\icudtl.dat",
      .appModulePath = folder + L"\\app.so",
      .entrypointArguments = {},
  };
}

}  // namespace kelv::runner::windows
