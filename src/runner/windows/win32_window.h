#pragma once

#include <windows.h>

#include <string>

namespace kelv::runner::windows {

// A DPI-aware top-level window with one child window as its content, which
// fills the client area and holds the keyboard focus.
class Win32Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden; origin and size are logical pixels, scaled by
  // the DPI of the monitor nearest to the origin.
  bool create(const std::wstring& title, Point origin, Size size);
  // Returns whether the window was visible before.
  bool show();
  void destroy();

  void setChildContent(HWND content);
  // Destroying the window then posts the quit message with code 0.
  void setQuitOnClose(bool quitOnClose) noexcept { quitOnClose_ = quitOnClose; }

  [[nodiscard]] HWND handle() const noexcept { return window_; }
  // In physical pixels.
  [[nodiscard]] RECT clientArea() const;

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 protected:
  virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  virtual bool onCreate();
  virtual void onDestroy();

 private:
  HWND window_ = nullptr;
  HWND child_ = nullptr;
  bool quitOnClose_ = false;
};

// The private window class's name.
inline constexpr wchar_t kWindowClassName[] = L"KELV_IPTV_RUNNER_WINDOW";

// DwmSetWindowAttribute's shape, so tests can see the call.
using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Follows the user's app mode ("AppsUseLightTheme") in the title bar; a
// missing value leaves the title bar as the system draws it.
void applyTitleBarTheme(HWND window, SetWindowAttributeFn setAttribute = nullptr);

}  // namespace kelv::runner::windows
