#pragma once

#include "runner/windows/engine_view.h"
#include "runner/windows/win32_window.h"

#include <memory>

namespace kelv::runner::windows {

// The program's top-level window: hosts the engine's view, registers the
// plugins, and shows itself once the engine has drawn its first frame.
class ViewHostWindow : public Win32Window {
 public:
  ViewHostWindow(EngineProject project, CreateEngineViewControllerFn createController);
  ~ViewHostWindow() override;

 protected:
  LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
  bool onCreate() override;
  void onDestroy() override;

 private:
  EngineProject project_;
  CreateEngineViewControllerFn createController_;
  std::unique_ptr<EngineViewController> controller_;
};

}  // namespace kelv::runner::windows
