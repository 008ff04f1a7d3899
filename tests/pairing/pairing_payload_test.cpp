#include "features/pairing/domain/pairing_payload.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(PairingPayload, NameIsTrimmedAndCappedAndAvatarTruncatedAndClamped) {
  struct Case {
    const char* body;
    const char* name;
    int avatar;
  };
  const Case cases[] = {
      {R"({"profileName":" Ana ","avatarIndex":2})", "Ana", 2},
      {R"({"profileName":"Ana","avatarIndex":2.9})", "Ana", 2},
      {R"({"profileName":"Ana"})", "Ana", 0},
      {R"({"profileName":"Ana","avatarIndex":-3})", "Ana", 0},
      {R"({"profileName":"Ana","avatarIndex":1e300})", "Ana", 7},
      {R"({"profileName":"Ana","avatarIndex":"3"})", "Ana", 0},
      {R"({"profileName":"Ana","avatarIndex":null,"extra":{"x":1}})", "Ana", 0},
      {R"({"profileName":"abcdefghijklmnopqrstuvwxyz"})", "abcdefghijklmnopqrstuvwx", 0},
      // A character outside the basic plane is never cut in half.
      {"{\"profileName\":\"abcdefghijklmnopqrstuvw\xF0\x9F\x98\x80\"}", "abcdefghijklmnopqrstuvw", 0},
  };
  for (const Case& c : cases) {
    const PayloadReading reading = readPairingPayload(QByteArray(c.body));
    ASSERT_EQ(reading.verdict, PayloadVerdict::accepted) << c.body;
    EXPECT_EQ(reading.payload->profileName, QString::fromUtf8(c.name)) << c.body;
    EXPECT_EQ(reading.payload->avatarIndex, c.avatar) << c.body;
  }
}

TEST(PairingPayload, RefusesWhatCarriesNoUsableName) {
  for (const char* body : {R"({"profileName":7})", R"({"profileName":null})", R"({"profileName":"\t "})",
                           R"("Ana")", R"({"profileName":"Ana","secret":null})"}) {
    EXPECT_EQ(readPairingPayload(QByteArray(body)).verdict, PayloadVerdict::refused) << body;
  }
  for (const char* body : {"", "{", "{\"profileName\":\"\xC3\"}"}) {
    EXPECT_EQ(readPairingPayload(QByteArray(body)).verdict, PayloadVerdict::unreadable) << body;
  }
}

}  // namespace
}  // namespace kelv
