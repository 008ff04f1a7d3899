/*
 * Splits a Windows command line with CommandLineToArgvW and passes the pieces through the shared
 * argument rules used by every host.
 */
#include "runner/windows/command_line.h"

#include "runner/common/utf16_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace kelv::runner::windows {

std::vector<std::string> commandLineArguments(const wchar_t* commandLine) {
  int count = 0;
  // The split array is a single allocation, freed by LocalFree on every return. The views below
  // point into it, so the conversion has to finish before the array is released.
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> split(CommandLineToArgvW(commandLine, &count), &LocalFree);
  // A failed split gives an empty argument list rather than an error.
  if (!split) return {};
  std::vector<std::u16string_view> arguments;
  arguments.reserve(count);
  for (int i = 0; i < count; ++i) {
    // wchar_t is a UTF-16 code unit on Windows.
    arguments.emplace_back(reinterpret_cast<const char16_t*>(split.get()[i]));
  }
  return entrypointArguments(arguments);
}

}  // namespace kelv::runner::windows
