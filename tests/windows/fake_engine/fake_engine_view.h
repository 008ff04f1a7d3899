#pragma once

#include "runner/windows/engine_view.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelv::runner::windows::testing {

struct FakeEngineOptions {
  bool startsEngine = true;
  bool startsView = true;
  // The engine consumes this message with this result.
  std::optional<UINT> consumedMessage;
  LRESULT consumedResult = 0;
  // Runs after the host's next-frame callback, with the view.
  std::function<void(HWND view)> afterNextFrame;
};

// What the host asked of the engine, for the tests to read.
struct FakeEngineLog {
  int width = 0;
  int height = 0;
  EngineProject project;
  std::vector<std::string> plugins;
  int fontReloads = 0;
  int framesDrawn = 0;
  int liveControllers = 0;
};

// A controller whose view is a plain child window. Its first frame is drawn
// while it is created, before anyone can wait for it; every later frame
// follows a forced redraw, once the message loop runs.
class FakeEngineViewController final : public EngineViewController, private Engine, private EngineView {
 public:
  FakeEngineViewController(int width, int height, const EngineProject& project, FakeEngineOptions options,
                           FakeEngineLog& log);
  ~FakeEngineViewController() override;

  Engine* engine() override { return options_.startsEngine ? this : nullptr; }
  EngineView* view() override { return options_.startsView ? this : nullptr; }

 private:
  // Engine
  void registerPlugin(std::string_view name) override;
  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                     LPARAM lparam) override;
  void reloadSystemFonts() override;
  void setNextFrameCallback(std::function<void()> callback) override;
  // EngineView
  HWND nativeWindow() const override { return window_; }
  void forceRedraw() override;

  void drawFrame();
  static LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  FakeEngineOptions options_;
  FakeEngineLog& log_;
  HWND window_ = nullptr;
  std::function<void()> nextFrame_;
};

}  // namespace kelv::runner::windows::testing
