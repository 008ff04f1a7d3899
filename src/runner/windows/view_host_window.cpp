#include "runner/windows/view_host_window.h"

#include "runner/common/plugin_registry.h"

namespace kelv::runner::windows {

ViewHostWindow::ViewHostWindow(EngineProject project, CreateEngineViewControllerFn createController)
    : project_(std::move(project)), createController_(createController) {}

ViewHostWindow::~ViewHostWindow() { controller_.reset(); }

bool ViewHostWindow::onCreate() {
  if (!Win32Window::onCreate()) return false;

  // The view matches the window from the start, so the engine creates its
  // surface once.
  const RECT area = clientArea();
  controller_ = createController_(area.right - area.left, area.bottom - area.top, project_);
  if (!controller_ || !controller_->engine() || !controller_->view()) return false;

  registerPlugins(*controller_->engine());
  setChildContent(controller_->view()->nativeWindow());

  controller_->engine()->setNextFrameCallback([this] { show(); });
  // The first frame may be complete before the callback was set: ask for
  // another so the window is sure to appear.
  controller_->view()->forceRedraw();
  return true;
}

void ViewHostWindow::onDestroy() {
  controller_.reset();
  Win32Window::onDestroy();
}

LRESULT ViewHostWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (controller_) {
    if (std::optional<LRESULT> result =
            controller_->engine()->handleTopLevelWindowMessage(window, message, wparam, lparam)) {
      return *result;
    }
  }
  if (message == WM_FONTCHANGE && controller_) controller_->engine()->reloadSystemFonts();
  return Win32Window::messageHandler(window, message, wparam, lparam);
}

}  // namespace kelv::runner::windows
