#pragma once

// What the host window needs of the UI engine. The engine library
// (KelvEngine.dll, beside the program) implements it; tests use a fake.
#include "runner/common/plugin_registry.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelv::runner::windows {

// Where the engine finds the app module and its data, relative to the
// program's folder, and the arguments for the app's main.
struct EngineProject {
  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring appModulePath;
  std::vector<std::string> entrypointArguments;  // UTF-8

  [[nodiscard]] static EngineProject fromDataFolder(const std::wstring& folder);
};

// The running engine; it is also the registry the plugins register with.
class Engine : public PluginRegistry {
 public:
  // The engine and its plugins see every message of the top-level window
  // first; a result means the message was consumed.
  virtual std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                             LPARAM lparam) = 0;
  virtual void reloadSystemFonts() = 0;
  // Called once, after the next frame the engine draws.
  virtual void setNextFrameCallback(std::function<void()> callback) = 0;
};

// The view the engine draws into: a native window the host makes its content.
class EngineView {
 public:
  virtual ~EngineView() = default;
  [[nodiscard]] virtual HWND nativeWindow() const = 0;
  virtual void forceRedraw() = 0;
};

// Owns the engine and its view; releasing it stops both.
class EngineViewController {
 public:
  virtual ~EngineViewController() = default;
  // Either is null when the engine or its view failed to start.
  [[nodiscard]] virtual Engine* engine() = 0;
  [[nodiscard]] virtual EngineView* view() = 0;
};

// Creates and starts the engine, which runs the app's main with the
// project's arguments, and a view of the given physical size.
using CreateEngineViewControllerFn = std::unique_ptr<EngineViewController> (*)(int width, int height,
                                                                               const EngineProject& project);

}  // namespace kelv::runner::windows

// The engine library's entries, bound when the process is loaded.
#ifdef KELV_ENGINE_BUILD
#define KELV_ENGINE_API __declspec(dllexport)
#else
#define KELV_ENGINE_API __declspec(dllimport)
#endif

KELV_ENGINE_API std::unique_ptr<kelv::runner::windows::EngineViewController> kelvCreateEngineViewController(
    int width, int height, const kelv::runner::windows::EngineProject& project);
// Re-synchronises the engine's own output streams after the host reopened
// standard output and error on a new console.
KELV_ENGINE_API void kelvSyncEngineOutputStreams();
