/*
 * Checks that TextNormalizer::normalize lowercases text, strips accents, expands ligatures,
 * collapses and trims white space, leaves other scripts alone apart from case, and turns malformed
 * UTF-8 into U+FFFD. Most checks are tables of input and expected output, run through the
 * std::string_view overload, with one check of the QString overload.
 */
#include "core/utils/text_normalizer.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(TextNormalizerTest, FoldsCaseAccentsAndWhiteSpace) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"  \u00C7a\tVa  BIEN ", "ca va bien"},
      {"Stra\u00DFe", "strasse"},
      {"\u00C6ON", "aeon"},
      {"\u0152uvre \u00D8resund", "oeuvre oresund"},
      {"\u0130stanbul \u0131\u015F\u0131k \u011Fe", "i\u0307stanbul isik ge"},
      {"\u0218tefan \u021Aara \u0141\u00F3d\u017A", "stefan tara lodz"},
      {"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u0101\u0103\u0105", "aaaaaaaaa"},
      {"\u00FD\u00FF\u0111\u010F\u0159\u013E\u013A", "yyddrll"},
      {"HD+ | News (24/7) #1!", "hd+ | news (24/7) #1!"},
      {"", ""},
      {" \t\r\n ", ""},
  };
  // Streaming the input into the failure message names which case failed.
  for (const Case& c : cases)
    EXPECT_EQ(TextNormalizer::normalize(std::string_view(c.input)), c.expected) << c.input;
}

TEST(TextNormalizerTest, NonLatinScriptsOnlyChangeCase) {
  EXPECT_EQ(TextNormalizer::normalize(
                std::string_view("\u041F\u0435\u0440\u0432\u044B\u0439 \u041A\u0430\u043D\u0430\u043B")),
            "\u043F\u0435\u0440\u0432\u044B\u0439 \u043A\u0430\u043D\u0430\u043B");
  EXPECT_EQ(TextNormalizer::normalize(std::string_view("\u0627\u0644\u062C\u0632\u064A\u0631\u0629")),
            "\u0627\u0644\u062C\u0632\u064A\u0631\u0629");
  EXPECT_EQ(TextNormalizer::normalize(std::string_view("\u4E2D\u592E\u53F0 CCTV")),
            "\u4E2D\u592E\u53F0 cctv");
  EXPECT_EQ(TextNormalizer::normalize(std::string_view("\u0395\u039B\u039B\u0391\u0394\u0391")),
            "\u03B5\u03BB\u03BB\u03B1\u03B4\u03B1");
}

// The white-space class is that of "\s" in ECMAScript, which differs from
// QChar::isSpace on U+0085 and U+180E.
TEST(TextNormalizerTest, WhiteSpaceIsTheRegexClass) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // No-break, ideographic, line-separator and BOM characters each become one space. U+0085 and
  // U+180E stay inside text, yet U+0085 is trimmed at either end.
  const Case cases[] = {
      {"a\u00A0b", "a b"},          {"a\u2003\u2009b", "a b"},    {"a\u3000b\uFEFFc", "a b c"},
      {"a\u2028b\u2029c", "a b c"}, {"a\u000Bb\u000Cc", "a b c"}, {"a\u0085b", "a\u0085b"},
      {"a\u180Eb", "a\u180Eb"},     {"\u0085 a \u0085", "a"},     {"a \u0085 b", "a \u0085 b"},
      {"\uFEFFname", "name"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextNormalizer::normalize(std::string_view(c.input)), c.expected) << c.input;
}

TEST(TextNormalizerTest, MalformedUtf8BecomesReplacementCharacters) {
  // The literal is split because a hex escape consumes every following hex digit, so "\xFFB" would
  // be one escape.
  EXPECT_EQ(TextNormalizer::normalize(std::string_view("A\xFF"
                                                       "B\xC3")),
            "a\uFFFDb\uFFFD");
  // Each byte of the three-byte sequence yields its own U+FFFD, giving three, not one.
  EXPECT_EQ(TextNormalizer::normalize(std::string_view("\xE0\x80\x80x")), "\uFFFD\uFFFD\uFFFDx");
}

TEST(TextNormalizerTest, QStringOverloadMatches) {
  EXPECT_EQ(TextNormalizer::normalize(QStringLiteral("  \u00C7a  Va ")), QStringLiteral("ca va"));
}

}  // namespace
}  // namespace kelv
