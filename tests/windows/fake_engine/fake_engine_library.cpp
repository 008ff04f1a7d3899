// KelvEngine.dll for the tests. KELV_FAKE_ENGINE=no-view makes the view fail
// to start. With KELV_FAKE_ENGINE_REPORT naming a file, the frame that shows
// the window writes what the engine saw there and closes the window.
#include "fake_engine_view.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using kelv::runner::windows::EngineProject;
using kelv::runner::windows::EngineViewController;
using namespace kelv::runner::windows::testing;

namespace {

// One log for every controller this library makes. project is overwritten by each controller, and
// plugins grow across all of them.
FakeEngineLog engineLog;

// An empty text returns at once because a zero length makes WideCharToMultiByte fail.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// Writes one key=value pair per line. The plugin and argument keys repeat once per entry, which is
// the form that readReport in program_test expects.
void writeReport(HWND topLevel, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return;
  RECT rect{};
  GetWindowRect(topLevel, &rect);
  std::fprintf(file, "visible=%d\nrect=%ld,%ld,%ld,%ld\n", IsWindowVisible(topLevel) ? 1 : 0, rect.left,
               rect.top, rect.right, rect.bottom);
  std::fprintf(file, "assets=%s\nicu=%s\napp=%s\n", utf8(engineLog.project.assetsPath).c_str(),
               utf8(engineLog.project.icuDataPath).c_str(), utf8(engineLog.project.appModulePath).c_str());
  for (const std::string& plugin : engineLog.plugins) std::fprintf(file, "plugin=%s\n", plugin.c_str());
  for (const std::string& argument : engineLog.project.entrypointArguments) {
    std::fprintf(file, "argument=%s\n", argument.c_str());
  }
  std::fclose(file);
}

}  // namespace

std::unique_ptr<EngineViewController> kelvCreateEngineViewController(int width, int height,
                                                                     const EngineProject& project) {
  FakeEngineOptions options;
  const char* mode = std::getenv("KELV_FAKE_ENGINE");
  // Any other value, or no variable at all, lets the view start.
  options.startsView = !(mode && std::string(mode) == "no-view");
  if (const char* reportPath = std::getenv("KELV_FAKE_ENGINE_REPORT")) {
    const std::string path = reportPath;
    // The path is captured by value, so the callback keeps its own copy of the text.
    options.afterNextFrame = [path](HWND view) {
      const HWND topLevel = GetAncestor(view, GA_ROOT);
      writeReport(topLevel, path.c_str());
      // Closing the top-level window ends the program run. program_test expects an exit code of 0
      // after this.
      PostMessageW(topLevel, WM_CLOSE, 0, 0);
    };
  }
  return std::make_unique<FakeEngineViewController>(width, height, project, options, engineLog);
}

// The fake engine has no output streams to sync.
void kelvSyncEngineOutputStreams() {}
