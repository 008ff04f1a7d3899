/*
 * Registers one private window class on demand, creates top-level windows from it and routes each
 * window's messages to its object's virtual messageHandler. The object pointer is passed through
 * CreateWindowW, stored in the window's user data on WM_NCCREATE, and read back for every later
 * message. create first destroys any earlier window, then runs the onCreate hook; destroy runs
 * onDestroy before destroying the window. A single child window set by setChildContent is resized
 * with the client area and refocused on activation, and the title bar follows the user's light or
 * dark app mode.
 */
#include "runner/windows/win32_window.h"

#include "runner/common/dpi_scale.h"
#include "runner/windows/resources/resource.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

namespace kelv::runner::windows {

namespace {

// Shared by every window of the process: the class goes once the last window
// object has gone.
int liveWindows = 0;

class WindowClassRegistrar {
 public:
  // One registrar per process, made on first use.
  static WindowClassRegistrar& instance() {
    static WindowClassRegistrar registrar;
    return registrar;
  }

  // Registers lazily, so a create after the class was unregistered registers it again.
  const wchar_t* windowClass() {
    if (!registered_) {
      WNDCLASSW windowClass{};
      windowClass.style = CS_HREDRAW | CS_VREDRAW;
      windowClass.lpfnWndProc = Win32Window::windowProcedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.lpszClassName = kWindowClassName;
      RegisterClassW(&windowClass);
      registered_ = true;
    }
    return kWindowClassName;
  }

  void unregisterWindowClass() {
    UnregisterClassW(kWindowClassName, nullptr);
    registered_ = false;
  }

 private:
  bool registered_ = false;
};

UINT dpiOfMonitor(HMONITOR monitor) {
  UINT dpiX = 0;
  UINT dpiY = 0;
  // A failed query or a zero DPI falls back to kBaseDpi.
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) return kBaseDpi;
  return dpiX;
}

// Scales the title bar and borders with the monitor's DPI where the system
// offers it.
void enableNonClientDpiScaling(HWND window) {
  // Looked up at run time, so the call is simply skipped where User32 does not export it;
  // FreeLibrary balances the LoadLibraryW reference.
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (!user32) return;
  using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
  if (auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
          reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
    enable(window);
  }
  FreeLibrary(user32);
}

void fillWith(HWND child, const RECT& area) {
  MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

void applyTitleBarTheme(HWND window, SetWindowAttributeFn setAttribute) {
  DWORD lightTheme = 0;
  DWORD size = sizeof(lightTheme);
  const LSTATUS read =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
  if (read != ERROR_SUCCESS) return;
  // The registry value 0 means dark apps: for example 1 gives FALSE and a light title bar.
  const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
  (setAttribute ? setAttribute : DwmSetWindowAttribute)(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

Win32Window::Win32Window() { ++liveWindows; }

Win32Window::~Win32Window() {
  // Decremented before destroy, so the last object's destroy sees zero and unregisters the class.
  --liveWindows;
  destroy();
}

bool Win32Window::create(const std::wstring& title, Point origin, Size size) {
  // Calling create again first removes the earlier window and runs onDestroy.
  destroy();
  const wchar_t* windowClass = WindowClassRegistrar::instance().windowClass();

  const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = dpiOfMonitor(monitor);
  // Created without WS_VISIBLE, so it stays hidden until show(); `this` reaches windowProcedure as
  // the create parameter.
  const HWND window =
      CreateWindowW(windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, scaleForDpi(origin.x, dpi),
                    scaleForDpi(origin.y, dpi), scaleForDpi(size.width, dpi), scaleForDpi(size.height, dpi),
                    nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;
  applyTitleBarTheme(window);
  return onCreate();
}

bool Win32Window::show() { return ShowWindow(window_, SW_SHOWNORMAL) != 0; }

void Win32Window::destroy() {
  onDestroy();
  if (window_) {
    DestroyWindow(window_);
    window_ = nullptr;
  }
  // The class stays registered while any window object is alive.
  if (liveWindows == 0) WindowClassRegistrar::instance().unregisterWindowClass();
}

void Win32Window::setChildContent(HWND content) {
  child_ = content;
  // Reparented, then sized to cover the whole client area in physical pixels.
  SetParent(content, window_);
  fillWith(content, clientArea());
  SetFocus(content);
}

RECT Win32Window::clientArea() const {
  RECT area{};
  GetClientRect(window_, &area);
  return area;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
  // WM_NCCREATE arrives inside CreateWindowW, so window_ is set before onCreate runs; messages
  // sent before it find no pointer and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    self->window_ = window;
  } else if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->messageHandler(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // Cleared first so destroy does not call DestroyWindow on the window already being
      // destroyed; destroy still runs onDestroy.
      window_ = nullptr;
      destroy();
      if (quitOnClose_) PostQuitMessage(0);
      return 0;
    case WM_ENDSESSION:
      // The session ends: the engine has seen the message first and run its
      // shutdown; the window goes as on a close, so the message loop ends.
      if (wparam) DestroyWindow(window);
      return 0;
    case WM_DPICHANGED: {
      // lparam points to the rectangle Windows suggests for the new DPI; applying it keeps the
      // window's logical size.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      // A child keeps filling the client area after every resize.
      if (child_) fillWith(child_, clientArea());
      return 0;
    case WM_ACTIVATE:
      if (child_) SetFocus(child_);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      applyTitleBarTheme(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool Win32Window::onCreate() { return true; }

void Win32Window::onDestroy() {}

}  // namespace kelv::runner::windows
