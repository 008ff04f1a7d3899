#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelv::runner::windows::testing {

// Runs the thread's messages until the condition holds or five seconds pass.
template <class Condition>
bool pumpMessagesUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Leave the quit for the test that looks for it.
        PostQuitMessage(int(message.wParam));
        return condition();
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

// The screen DPI the wine prefix of this run was set up with.
inline unsigned expectedDpi() {
  const char* dpi = std::getenv("KELV_EXPECTED_DPI");
  return dpi ? unsigned(std::atoi(dpi)) : 96u;
}

inline RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

inline RECT clientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string describe(const RECT& rect) {
  char text[64];
  std::snprintf(text, sizeof(text), "(%ld,%ld) %ldx%ld", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
  return text;
}

}  // namespace kelv::runner::windows::testing
