#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelv::runner {

// Windows caps one argument at this many UTF-16 code units.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// Strict UTF-16 to UTF-8: an unpaired surrogate fails the whole text, which
// then becomes "" (as does an empty one).
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

// The app's argument list from the process's: the first (the program path) is
// skipped; each other argument is cut at kMaxArgumentUnits and converted, and
// one that does not convert keeps its place as "".
[[nodiscard]] std::vector<std::string> entrypointArguments(std::span<const std::u16string_view> commandLine);

}  // namespace kelv::runner
