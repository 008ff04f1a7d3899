/*
 * Feeds JSON bodies of a pairing request to readPairingPayload and checks its verdict and, once
 * accepted, the cleaned profile name and avatar index. Each table row is one body with its
 * expected outcome, and the body is streamed into every assertion message so a failing row names
 * itself. The tests cover three things: how accepted values are normalised, which characters are
 * stripped from the name, and the split between refused bodies, which parse but yield no usable
 * name, and unreadable ones.
 */
#include "features/pairing/domain/pairing_payload.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// The avatar rows trace the rule. 2.9 is cut to 2. A missing, null, string or negative index gives
// 0. Anything from 1e300 up, even past a double's range, stops at 7.
TEST(PairingPayload, NameIsTrimmedAndCappedAndAvatarTruncatedAndClamped) {
  struct Case {
    const char* body;
    const char* name;
    int avatar;
  };
  // In the last row, 23 letters plus a character stored as two UTF-16 units in QString make 25
  // units, one past the 24-unit cap. The pair is dropped whole, leaving 23 letters.
  const Case cases[] = {
      {R"({"profileName":" Ana ","avatarIndex":2})", "Ana", 2},
      {R"({"profileName":"Ana","avatarIndex":2.9})", "Ana", 2},
      {R"({"profileName":"Ana"})", "Ana", 0},
      {R"({"profileName":"Ana","avatarIndex":-3})", "Ana", 0},
      {R"({"profileName":"Ana","avatarIndex":1e300})", "Ana", 7},
      // Past what a double holds: clamped like any large index, not a broken body.
      {R"({"profileName":"Ana","avatarIndex":1e309})", "Ana", 7},
      {R"({"profileName":"Ana","avatarIndex":-1e309})", "Ana", 0},
      {R"({"profileName":"A\"1e999","avatarIndex":1E+999})", "A\"1e999", 7},
      {R"({"profileName":"Ana","avatarIndex":"3"})", "Ana", 0},
      {R"({"profileName":"Ana","avatarIndex":null,"extra":{"x":1}})", "Ana", 0},
      {R"({"profileName":"abcdefghijklmnopqrstuvwxyz"})", "abcdefghijklmnopqrstuvwx", 0},
      // A character outside the basic plane is never cut in half.
      {"{\"profileName\":\"abcdefghijklmnopqrstuvw\xF0\x9F\x98\x80\"}", "abcdefghijklmnopqrstuvw", 0},
  };
  // The ASSERT ends the test at the first row not accepted, so payload is only read once the
  // verdict says it holds a value.
  for (const Case& c : cases) {
    const PayloadReading reading = readPairingPayload(QByteArray(c.body));
    ASSERT_EQ(reading.verdict, PayloadVerdict::accepted) << c.body;
    EXPECT_EQ(reading.payload->profileName, QString::fromUtf8(c.name)) << c.body;
    EXPECT_EQ(reading.payload->avatarIndex, c.avatar) << c.body;
  }
}

TEST(PairingPayload, NameLosesControlFormatAndBidiCharacters) {
  struct Case {
    const char* body;
    const char* name;
  };
  // The rows show what is kept: an inner space, both a precomposed and a combining accent, and the
  // visible text around removed controls, line breaks, zero-width marks and direction marks.
  const Case cases[] = {
      {R"({"profileName":"\u202EB\u0000<b>\u0007 My\nPhone"})", "B<b> MyPhone"},
      {R"({"profileName":"\u200B\u200CAna\u200D\u2060\uFEFF"})", "Ana"},
      {R"({"profileName":"\u2066Ana\u2069 \u200Fx\u2028"})", "Ana x"},
      {R"({"profileName":"Jos\u00E9 \u0065\u0301"})", "Jos\u00E9 e\u0301"},
      {R"({"profileName":"\u3164Ana\u2800"})", "Ana"},
      // Dropped characters take no room from the 24 kept.
      {R"({"profileName":"\u200B\u200B\u200B\u200Babcdefghijklmnopqrstuvwxyz"})", "abcdefghijklmnopqrstuvwx"},
  };
  for (const Case& c : cases) {
    const PayloadReading reading = readPairingPayload(QByteArray(c.body));
    ASSERT_EQ(reading.verdict, PayloadVerdict::accepted) << c.body;
    EXPECT_EQ(reading.payload->profileName, QString::fromUtf8(c.name)) << c.body;
  }
}

// Refused bodies parse but leave no visible name, are not an object, or carry a "secret" key
// beside a valid name. An unrelated "extra" key is still accepted in the first test.
TEST(PairingPayload, RefusesWhatCarriesNoUsableName) {
  for (const char* body : {R"({"profileName":7})", R"({"profileName":null})", R"({"profileName":"\t "})",
                           R"("Ana")", R"({"profileName":"Ana","secret":null})",
                           // Nothing visible once the invisible characters are gone.
                           R"({"profileName":"\u202E\u200B\u0007\u0000"})",
                           R"({"profileName":"\u00A0\u3000"})", R"({"profileName":"\u0301\u0301"})",
                           // Letters and symbols that draw nothing.
                           R"({"profileName":"\u3164"})", R"({"profileName":"\uFFA0\uFFA0"})",
                           R"({"profileName":"\u115F\u1160"})", R"({"profileName":" \u2800 "})"}) {
    EXPECT_EQ(readPairingPayload(QByteArray(body)).verdict, PayloadVerdict::refused) << body;
  }
  // Unreadable bodies are not valid JSON text at all: empty, an unclosed brace, or a UTF-8
  // sequence cut short inside the name.
  for (const char* body : {"", "{", "{\"profileName\":\"\xC3\"}"}) {
    EXPECT_EQ(readPairingPayload(QByteArray(body)).verdict, PayloadVerdict::unreadable) << body;
  }
}

}  // namespace
}  // namespace kelv
