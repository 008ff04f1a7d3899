// Plain C++: built natively and for Windows, where it runs under wine.
#include "runner/common/utf16_arguments.h"

#include <gtest/gtest.h>

namespace kelv::runner {
namespace {

// Treats the list as a whole command line whose first element is the program name, and converts it
// as the entry point does.
std::vector<std::string> convert(std::initializer_list<std::u16string_view> commandLine) {
  return entrypointArguments(std::span(commandLine.begin(), commandLine.size()));
}

TEST(Utf16Arguments, ConvertsEachArgumentStrictly) {
  struct Case {
    const char* name;
    std::u16string input;
    std::string expected;
  } const cases[] = {
      {"ascii", u"C:\\lists\\tv.m3u", "C:\\lists\\tv.m3u"},
      {"two- and three-byte", u"caf\u00e9 \u0642\u0646\u0627\u0629",
       "caf\xc3\xa9 \xd9\x82\xd9\x86\xd8\xa7\xd8\xa9"},
      {"surrogate pair", u"\U0001F4FA.m3u8", "\xf0\x9f\x93\xba.m3u8"},
      {"last BMP unit", u"\uFFFF", "\xef\xbf\xbf"},
      {"lone high surrogate",
       u"a\xD83D"
       u"b",
       ""},
      {"high surrogate at the end", u"ab\xD83D", ""},
      {"lone low surrogate", u"\xDCFA", ""},
      {"pair in the wrong order", u"\xDCFA\xD83D", ""},
      {"empty", u"", ""},
  };
  // Conversion is all-or-nothing: any unpaired or misordered surrogate turns the whole argument
  // into the empty string, and empty input also gives the empty string.
  for (const Case& c : cases) {
    EXPECT_EQ(utf16ToUtf8(c.input), c.expected) << c.name;
  }
}

TEST(Utf16Arguments, SkipsTheProgramAndKeepsPlacesOfFailedArguments) {
  EXPECT_TRUE(convert({}).empty());
  EXPECT_TRUE(convert({u"KelvIPTV.exe"}).empty());
  // A high surrogate with nothing after it.
  const std::u16string lone = u"x\xD800";
  // The program name is dropped. The failed argument and the genuinely empty one both become ""
  // but keep their places, so later arguments keep their positions.
  EXPECT_EQ(convert({u"KelvIPTV.exe", u"one", lone, u"", u"three"}),
            (std::vector<std::string>{"one", "", "", "three"}));
}

TEST(Utf16Arguments, CutsAnArgumentAtTheWindowsLimit) {
  const std::u16string atLimit(kMaxArgumentUnits, u'a');
  const std::u16string overLimit(kMaxArgumentUnits + 5, u'b');
  // A pair split by the cut leaves a lone surrogate: the argument fails.
  std::u16string pairAcrossLimit(kMaxArgumentUnits - 1, u'c');
  // kMaxArgumentUnits - 1 units plus the two units of the pair is one unit over the limit, so the
  // cut keeps only the high surrogate.
  pairAcrossLimit += u"\U0001F4FA";

  const auto arguments = convert({u"KelvIPTV.exe", atLimit, overLimit, pairAcrossLimit});
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[0], std::string(kMaxArgumentUnits, 'a'));
  // An argument over the limit keeps its first kMaxArgumentUnits units rather than failing.
  EXPECT_EQ(arguments[1], std::string(kMaxArgumentUnits, 'b'));
  EXPECT_EQ(arguments[2], "");
}

}  // namespace
}  // namespace kelv::runner
