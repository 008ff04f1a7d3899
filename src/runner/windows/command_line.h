#pragma once

#include <string>
#include <vector>

namespace kelv::runner::windows {

// The app's arguments (UTF-8) from a process command line, split the way
// Windows splits it; the first (the program path) is skipped. An empty list
// when the line cannot be split.
[[nodiscard]] std::vector<std::string> commandLineArguments(const wchar_t* commandLine);

}  // namespace kelv::runner::windows
