/*
 * Tests ViewHostWindow with a FakeEngineViewController built by createFakeController. Each
 * controller takes its options from engineOptions and records into engineLog. SetUp resets both,
 * so a test can set options before createWindow and read the log afterwards. engineViewWindow
 * keeps the latest view window, so the tests can check its parent, size and focus against the
 * host. The tests cover creation and scaling, showing at the host's first frame, plugin
 * registration, layout and focus, message forwarding to the engine, DPI changes, closing, session
 * end, failure to start, and window class registration.
 */
#include "runner/windows/view_host_window.h"
#include "fake_engine_view.h"
#include "runner/common/plugin_registry.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <shellscalingapi.h>

#include <memory>

namespace kelv::runner::windows::testing {
namespace {

// The fake engine each test's window gets.
FakeEngineOptions engineOptions;
// Not reset between windows within one test, so counts add up across several createWindow calls.
FakeEngineLog engineLog;
// The last controller's view window, or null when its view did not start.
HWND engineViewWindow = nullptr;

std::unique_ptr<EngineViewController> createFakeController(int width, int height,
                                                           const EngineProject& project) {
  auto controller =
      std::make_unique<FakeEngineViewController>(width, height, project, engineOptions, engineLog);
  engineViewWindow = controller->view() ? controller->view()->nativeWindow() : nullptr;
  return controller;
}

class ViewHostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engineOptions = {};
    engineLog = {};
  }

  std::unique_ptr<ViewHostWindow> createWindow() {
    // This project's app module path is data\app.so, as the first test asserts.
    EngineProject project = EngineProject::fromDataFolder(L"data");
    project.entrypointArguments = {"--fixture"};
    auto window = std::make_unique<ViewHostWindow>(project, &createFakeController);
    // The result is stored rather than asserted, so the failure test can check that create
    // returned false.
    created = window->create(L"Kelv IPTV", {10, 10}, {1280, 800});
    return window;
  }

  bool created = false;
};

TEST_F(ViewHostWindowTest, CreatesTheWindowHiddenAtTheMonitorsScale) {
  const auto window = createWindow();
  ASSERT_TRUE(created);
  const HWND hwnd = window->handle();

  // The program's manifest makes the process per-monitor aware, so the
  // monitor's real DPI reaches the window.
  UINT dpiX = 0;
  UINT dpiY = 0;
  GetDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
  ASSERT_EQ(dpiX, expectedDpi());

  // At 144 DPI the 1280 by 800 size and the 10,10 origin are scaled by 1.5.
  const RECT expected =
      expectedDpi() == 144 ? RECT{15, 15, 15 + 1920, 15 + 1200} : RECT{10, 10, 10 + 1280, 10 + 800};
  EXPECT_TRUE(windowRect(hwnd) == expected) << describe(windowRect(hwnd));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // The style is masked, so other style bits do not affect the check.
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW, LONG(WS_OVERLAPPEDWINDOW));

  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, L"Kelv IPTV");

  // The engine starts with the window's size and the project it was given.
  const RECT client = clientRect(hwnd);
  // The client rectangle starts at 0,0, so right and bottom are the width and height the engine
  // was given.
  EXPECT_EQ(engineLog.width, client.right);
  EXPECT_EQ(engineLog.height, client.bottom);
  EXPECT_EQ(engineLog.project.appModulePath, L"data\\app.so");
  EXPECT_EQ(engineLog.project.entrypointArguments, std::vector<std::string>{"--fixture"});
}

TEST_F(ViewHostWindowTest, ShowsTheWindowAtTheFirstFrameDrawnAfterItWasCreated) {
  const auto window = createWindow();
  ASSERT_TRUE(created);
  // The engine's own first frame was done before the host could wait for it.
  ASSERT_EQ(engineLog.framesDrawn, 1);
  EXPECT_FALSE(IsWindowVisible(window->handle()));

  // The window turns visible only at the second frame, which the message loop draws after the host
  // forces a redraw.
  ASSERT_TRUE(pumpMessagesUntil([&] { return IsWindowVisible(window->handle()) != FALSE; }));
  EXPECT_EQ(engineLog.framesDrawn, 2);
  EXPECT_TRUE(window->show()) << "show() answers whether the window was visible before";
}

TEST_F(ViewHostWindowTest, RegistersThePluginsAndTakesTheViewAsItsContent) {
  const auto window = createWindow();
  ASSERT_TRUE(created);
  // Plugins must arrive in exactly the order kPluginOrder lists them.
  EXPECT_EQ(engineLog.plugins, std::vector<std::string>(kPluginOrder.begin(), kPluginOrder.end()));

  ASSERT_TRUE(pumpMessagesUntil([&] { return IsWindowVisible(window->handle()) != FALSE; }));
  // Once shown, the view has moved from the message-only window into the host window.
  EXPECT_EQ(GetParent(engineViewWindow), window->handle());
  EXPECT_TRUE(clientRect(engineViewWindow) == clientRect(window->handle()));
  // Showing activates the window; the view takes the focus.
  EXPECT_TRUE(pumpMessagesUntil([&] { return GetFocus() == engineViewWindow; }));
}

TEST_F(ViewHostWindowTest, KeepsTheViewFillingTheClientAreaAndFocusedWhenActivated) {
  const auto window = createWindow();
  ASSERT_TRUE(created);
  ASSERT_TRUE(pumpMessagesUntil([&] { return IsWindowVisible(window->handle()) != FALSE; }));

  SetWindowPos(window->handle(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  const RECT client = clientRect(window->handle());
  // The client area is narrower than the 700-pixel outer width because of the window frame, which
  // shows that a real resize took place.
  ASSERT_LT(client.right, 700);
  EXPECT_TRUE(clientRect(engineViewWindow) == client) << describe(clientRect(engineViewWindow));

  SetFocus(window->handle());
  ASSERT_NE(GetFocus(), engineViewWindow);
  // WM_ACTIVATE is sent directly, so the host moving the focus to the view is checked without
  // waiting for the system.
  SendMessageW(window->handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), engineViewWindow);
}

TEST_F(ViewHostWindowTest, PassesEveryMessageToTheEngineFirst) {
  {
    const auto window = createWindow();
    ASSERT_TRUE(created);
    SendMessageW(window->handle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(engineLog.fontReloads, 1);
  }
  // A message the engine consumes goes no further, and its result is the answer.
  engineOptions.consumedMessage = WM_FONTCHANGE;
  engineOptions.consumedResult = 42;
  const auto window = createWindow();
  ASSERT_TRUE(created);
  EXPECT_EQ(SendMessageW(window->handle(), WM_FONTCHANGE, 0, 0), 42);
  // The count stays at 1 from the first window, which shows the consumed message never reached the
  // host's font reload.
  EXPECT_EQ(engineLog.fontReloads, 1);
}

TEST_F(ViewHostWindowTest, MovesToTheRectangleSuggestedWhenTheDpiChanges) {
  const auto window = createWindow();
  ASSERT_TRUE(created);
  RECT suggested{40, 30, 40 + 1600, 30 + 1000};
  // The new DPI goes in wParam for both axes, and lParam points at the suggested window rectangle.
  SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_TRUE(windowRect(window->handle()) == suggested) << describe(windowRect(window->handle()));
  EXPECT_TRUE(clientRect(engineViewWindow) == clientRect(window->handle()));
}

TEST_F(ViewHostWindowTest, ClosingReleasesTheEngineAndQuitsWithZeroOnlyWhenAsked) {
  for (bool quitOnClose : {false, true}) {
    SCOPED_TRACE(quitOnClose ? "quit on close" : "stay");
    const auto window = createWindow();
    ASSERT_TRUE(created);
    window->setQuitOnClose(quitOnClose);
    ASSERT_EQ(engineLog.liveControllers, 1);

    SendMessageW(window->handle(), WM_CLOSE, 0, 0);
    // The handle becomes null after the close, and the controller and its view are gone too.
    EXPECT_EQ(window->handle(), nullptr);
    EXPECT_EQ(engineLog.liveControllers, 0);
    EXPECT_FALSE(IsWindow(engineViewWindow));

    MSG message;
    // PM_REMOVE takes the quit message out of the queue, so it cannot leak into the next
    // iteration.
    const bool quit = PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(quit, quitOnClose);
    if (quit) {
      EXPECT_EQ(message.wParam, 0u);
    }
  }
}

TEST_F(ViewHostWindowTest, EndingTheSessionClosesTheWindowAndQuitsWithZero) {
  const auto window = createWindow();
  ASSERT_TRUE(created);
  window->setQuitOnClose(true);

  // FALSE says the session goes on.
  SendMessageW(window->handle(), WM_ENDSESSION, FALSE, 0);
  EXPECT_NE(window->handle(), nullptr) << "a session that goes on keeps the window";

  SendMessageW(window->handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(window->handle(), nullptr);
  EXPECT_EQ(engineLog.liveControllers, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
}

TEST_F(ViewHostWindowTest, FailsWhenTheEngineOrItsViewDoesNotStart) {
  struct Case {
    const char* name;
    bool startsEngine;
    bool startsView;
  } const cases[] = {{"no engine", false, true}, {"no view", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // engineLog is not reset between cases, so each case checks that plugins is still empty and
    // that liveControllers goes back to 0 once its window is released.
    engineOptions = {};
    engineOptions.startsEngine = c.startsEngine;
    engineOptions.startsView = c.startsView;
    auto window = createWindow();
    EXPECT_FALSE(created);
    EXPECT_TRUE(engineLog.plugins.empty());
    // create may fail before or after the host window exists, so only a visible window is ruled
    // out.
    EXPECT_FALSE(window->handle() && IsWindowVisible(window->handle()));
    window.reset();
    EXPECT_EQ(engineLog.liveControllers, 0);
  }
}

// The window class must stay registered while any window lives and must be unregistered when the
// last one goes.
TEST_F(ViewHostWindowTest, UnregistersTheWindowClassWhenTheLastWindowGoes) {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  auto first = createWindow();
  auto second = createWindow();
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));

  first.reset();
  EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));
  EXPECT_TRUE(IsWindow(second->handle()));
  second.reset();
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));

  // And a later window registers it again.
  const auto third = createWindow();
  EXPECT_TRUE(created);
}

}  // namespace
}  // namespace kelv::runner::windows::testing
