// The Windows host program: prepares the process, creates the window that
// runs the engine with the app module, and runs the message loop.
#include "runner/common/exit_codes.h"
#include "runner/windows/command_line.h"
#include "runner/windows/engine_view.h"
#include "runner/windows/view_host_window.h"

#include <windows.h>

#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>
#include <utility>

namespace {

using namespace kelv::runner;
using namespace kelv::runner::windows;

void reopenOnConsole(FILE* stream, int descriptor) {
  FILE* reopened = nullptr;
  if (_wfreopen_s(&reopened, L"CONOUT$", L"w", stream) != 0) _dup2(_fileno(stdout), descriptor);
}

void showOnConsole(bool onlyUnconnectedStreams) {
  bool reopened = false;
  for (auto [stream, descriptor] : {std::pair{stdout, 1}, std::pair{stderr, 2}}) {
    if (onlyUnconnectedStreams && _fileno(stream) >= 0) continue;
    reopenOnConsole(stream, descriptor);
    reopened = true;
  }
  if (!reopened) return;
  std::ios::sync_with_stdio();
  kelvSyncEngineOutputStreams();
}

// Output shows in the console the program was started from, or in a new one
// under a debugger; otherwise there is none.
void attachConsole() {
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // A GUI program's C streams start connected to nothing, so attaching
    // alone shows no output; streams redirected by the parent stay as they are.
    showOnConsole(true);
    return;
  }
  if (IsDebuggerPresent() && AllocConsole()) showOnConsole(false);
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  attachConsole();
  // The engine and the plugins may use COM.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project = EngineProject::fromDataFolder(L"data");
  project.entrypointArguments = commandLineArguments(GetCommandLineW());

  auto window = std::make_unique<ViewHostWindow>(project, &kelvCreateEngineViewController);
  if (!window->create(L"Kelv IPTV", {10, 10}, {1280, 800})) {
    window.reset();
    return kExitViewFailed;
  }
  window->setQuitOnClose(true);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  CoUninitialize();
  window.reset();
  return kExitClosed;
}
