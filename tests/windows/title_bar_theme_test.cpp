/*
 * Checks that applyTitleBarTheme reads AppsUseLightTheme under the user's Personalize key and
 * reports the dark title bar through the setter it is given. A value of 0 gives TRUE, any other
 * value gives FALSE, and no value gives no call at all. AppModeValue writes each case's value into
 * the real registry and puts the old one back after the test. recordAttribute collects each call
 * into calls.
 */
#include "runner/windows/win32_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelv::runner::windows {
namespace {

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

struct AttributeCall {
  DWORD attribute;
  BOOL value;
};
// Calls collected by recordAttribute; each case clears it before running.
std::vector<AttributeCall> calls;

// Records each attribute and its BOOL value and never touches a window, which is why the window
// handle given to applyTitleBarTheme can be null.
HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
  EXPECT_EQ(size, sizeof(BOOL));
  calls.push_back({attribute, *static_cast<const BOOL*>(value)});
  return S_OK;
}

// Sets the user's app mode for one test and puts the old one back after.
class AppModeValue {
 public:
  // When the value is missing or not a DWORD, saved_ stays empty, and the destructor then deletes
  // the value.
  AppModeValue() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) == ERROR_SUCCESS) {
      saved_ = value;
    }
  }
  ~AppModeValue() { set(saved_); }

  // nullopt deletes the value, which is how the "no value" case is set up.
  void set(std::optional<DWORD> value) {
    if (value) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &*value,
                      sizeof(DWORD));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }
  }

 private:
  std::optional<DWORD> saved_;
};

TEST(TitleBarTheme, FollowsTheUsersAppModeAndLeavesTheTitleBarAloneWithoutOne) {
  struct Case {
    const char* name;
    std::optional<DWORD> appsUseLightTheme;
    std::optional<BOOL> darkTitleBar;  // none: no call at all
  } const cases[] = {
      {"dark mode", 0, TRUE},
      {"light mode", 1, FALSE},
      {"any other value is light", 7, FALSE},
      {"no value", std::nullopt, std::nullopt},
  };
  // Created before the loop, so the user's own value comes back only after the last case.
  AppModeValue appMode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appMode.set(c.appsUseLightTheme);
    calls.clear();
    applyTitleBarTheme(nullptr, &recordAttribute);
    if (c.darkTitleBar) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].attribute, 20u);  // DWMWA_USE_IMMERSIVE_DARK_MODE
      EXPECT_EQ(calls[0].value, *c.darkTitleBar);
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

}  // namespace
}  // namespace kelv::runner::windows
