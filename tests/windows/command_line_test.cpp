/*
 * Checks that commandLineArguments splits a Windows command line as Windows does, drops the
 * program name and gives UTF-8 texts. It also checks that utf16ToUtf8 gives the same bytes as
 * WideCharToMultiByte in strict mode.
 */
#include "runner/windows/command_line.h"
#include "runner/common/utf16_arguments.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kelv::runner::windows {
namespace {

// In the fourth case the source text reads a, three backslashes, a quote, then b. The first two
// backslashes become one, and the third escapes the quote, which gives a\"b. A lone low surrogate
// becomes an empty argument.
TEST(CommandLine, SplitsTheWayWindowsDoesAndSkipsTheProgram) {
  struct Case {
    const wchar_t* commandLine;
    std::vector<std::string> expected;
  } const cases[] = {
      {L"KelvIPTV.exe", {}},
      {L"\"C:\\Program Files\\Kelv\\KelvIPTV.exe\"", {}},
      {L"KelvIPTV.exe \"D:\\My lists\\tv.m3u8\" -v", {"D:\\My lists\\tv.m3u8", "-v"}},
      {L"KelvIPTV.exe \"\" a\\\\\\\"b", {"", "a\\\"b"}},
      {L"KelvIPTV.exe \xD83D\xDCFA \xDCFA", {"\xf0\x9f\x93\xba", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandLineArguments(c.commandLine), c.expected)
        << std::string(c.commandLine, c.commandLine + wcslen(c.commandLine));
  }
}

// The portable converter answers as Windows' own strict conversion does.
TEST(CommandLine, ConvertsAsWindowsDoesWithInvalidCharactersAsErrors) {
  const std::wstring texts[] = {
      L"plain",        L"caf\u00e9",    L"\u0642\u0646\u0627\u0629",
      L"\xD83D\xDCFA", L"\uFFFF",       L"a\xD800",
      L"\xDC00z",      L"\xDC00\xD800", L"",
  };
  for (const std::wstring& text : texts) {
    std::string windows;
    // Empty input is left out because a zero length makes WideCharToMultiByte fail, and the
    // expected text is already empty.
    if (!text.empty()) {
      // With WC_ERR_INVALID_CHARS, an unpaired surrogate makes the call return 0, so windows stays
      // empty and utf16ToUtf8 must also return an empty string for such text.
      const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()),
                                           nullptr, 0, nullptr, nullptr);
      windows.resize(size);
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()), windows.data(), size,
                          nullptr, nullptr);
    }
    EXPECT_EQ(utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size())),
              windows);
  }
}

}  // namespace
}  // namespace kelv::runner::windows
