/*
 * Implements the fake controller. Its view is a child window parked under the message-only window,
 * and the window's user data points back at the controller. drawFrame counts each frame and runs
 * the host's pending next-frame callback once, followed by afterNextFrame. The first frame is
 * drawn inside the constructor; forceRedraw posts kDrawFrame, so each later frame waits for the
 * message loop. The Engine calls only record into the shared FakeEngineLog.
 */
#include "fake_engine_view.h"

#include <utility>

namespace kelv::runner::windows::testing {

namespace {

constexpr wchar_t kViewClass[] = L"KELV_FAKE_ENGINE_VIEW";
// A private message number for this class. Only viewProcedure acts on it.
constexpr UINT kDrawFrame = WM_APP + 1;

void registerViewClass(WNDPROC procedure) {
  WNDCLASSW viewClass{};
  viewClass.lpfnWndProc = procedure;
  viewClass.hInstance = GetModuleHandleW(nullptr);
  viewClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  viewClass.lpszClassName = kViewClass;
  RegisterClassW(&viewClass);  // fails harmlessly once registered
}

}  // namespace

FakeEngineViewController::FakeEngineViewController(int width, int height, const EngineProject& project,
                                                   FakeEngineOptions options, FakeEngineLog& log)
    : options_(options), log_(log) {
  log_.width = width;
  log_.height = height;
  log_.project = project;
  // liveControllers goes down again in the destructor, so the tests can check that closing the
  // window released the controller.
  ++log_.liveControllers;
  registerViewClass(viewProcedure);
  // A child from the start, parked under the message-only window until the
  // host takes it in.
  window_ = CreateWindowW(kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  // The pointer is stored before the first frame so that viewProcedure can find the controller.
  // Messages that arrive before this point see null and go to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // This frame runs synchronously, before any host could have set a callback, so usually it only
  // counts.
  drawFrame();
}

FakeEngineViewController::~FakeEngineViewController() {
  --log_.liveControllers;
  // The view may already be gone, destroyed along with the host window it was placed in.
  if (IsWindow(window_)) DestroyWindow(window_);
}

void FakeEngineViewController::registerPlugin(std::string_view name) { log_.plugins.emplace_back(name); }

std::optional<LRESULT> FakeEngineViewController::handleTopLevelWindowMessage(HWND, UINT message, WPARAM,
                                                                             LPARAM) {
  // The result is returned only when a consumed message is set and matches this one. nullopt
  // leaves the message to the host.
  if (options_.consumedMessage == message) return options_.consumedResult;
  return std::nullopt;
}

void FakeEngineViewController::reloadSystemFonts() { ++log_.fontReloads; }

void FakeEngineViewController::setNextFrameCallback(std::function<void()> callback) {
  nextFrame_ = std::move(callback);
}

void FakeEngineViewController::forceRedraw() { PostMessageW(window_, kDrawFrame, 0, 0); }

void FakeEngineViewController::drawFrame() {
  ++log_.framesDrawn;
  // exchange clears nextFrame_ before the call, so each callback runs once, and a callback that
  // sets a new one keeps it. afterNextFrame fires only when a host callback was pending.
  if (auto callback = std::exchange(nextFrame_, nullptr)) {
    callback();
    if (options_.afterNextFrame) options_.afterNextFrame(window_);
  }
}

LRESULT CALLBACK FakeEngineViewController::viewProcedure(HWND window, UINT message, WPARAM wparam,
                                                         LPARAM lparam) {
  auto* self = reinterpret_cast<FakeEngineViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A kDrawFrame that arrives before the user data is set is passed on to DefWindowProcW.
  if (message == kDrawFrame && self) {
    self->drawFrame();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kelv::runner::windows::testing
