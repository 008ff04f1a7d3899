/*
 * Checks how SubtitleStyle and Profile turn into JSON and back, and what their copyWith keeps. The
 * SubtitleStyle tests fix the written key order, the default each key falls back to, and which
 * wrong types throw JsonFieldError. The Profile tests cover what counts as having a PIN and what
 * copyWith may change.
 */
#include "domain/entities/json_fields.h"
#include "domain/entities/profile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps keys in insertion order, so comparing the dump() text also checks the order
// toJson writes them in.
TEST(SubtitleStyleTest, ToJsonWritesFiveKeysInOrder) {
  const Json json = SubtitleStyle{}.toJson();
  EXPECT_EQ(json.dump(),
            R"({"fontScale":1.0,"textColor":4294967295,"backgroundOpacity":0.4,"bottomPadding":24.0,)"
            R"("edgeStyle":"outline"})");
}

TEST(SubtitleStyleTest, FromJsonReadsEachKeyIndependently) {
  struct Case {
    const char* json;
    double fontScale;
    std::int64_t textColor;
    double backgroundOpacity;
    double bottomPadding;
    SubtitleEdgeStyle edgeStyle;
  };
  // A missing key, an unknown edge style name such as glow, and an explicit null all give the
  // default. An unknown extra key is ignored.
  const Case cases[] = {
      {"{}", 1.0, 0xFFFFFFFF, 0.4, 24.0, SubtitleEdgeStyle::outline},
      {R"({"fontScale":2})", 2.0, 0xFFFFFFFF, 0.4, 24.0, SubtitleEdgeStyle::outline},
      {R"({"edgeStyle":"glow"})", 1.0, 0xFFFFFFFF, 0.4, 24.0, SubtitleEdgeStyle::outline},
      {R"({"edgeStyle":null,"fontScale":null})", 1.0, 0xFFFFFFFF, 0.4, 24.0, SubtitleEdgeStyle::outline},
      {R"({"fontScale":1.5,"textColor":4278190080,"backgroundOpacity":0,"bottomPadding":10,)"
       R"("edgeStyle":"dropShadow","extra":true})",
       1.5, 0xFF000000, 0.0, 10.0, SubtitleEdgeStyle::dropShadow},
  };
  for (const Case& c : cases) {
    const SubtitleStyle style = SubtitleStyle::fromJson(Json::parse(c.json));
    EXPECT_DOUBLE_EQ(style.fontScale, c.fontScale) << c.json;
    EXPECT_EQ(style.textColor, c.textColor) << c.json;
    EXPECT_DOUBLE_EQ(style.backgroundOpacity, c.backgroundOpacity) << c.json;
    EXPECT_DOUBLE_EQ(style.bottomPadding, c.bottomPadding) << c.json;
    EXPECT_EQ(style.edgeStyle, c.edgeStyle) << c.json;
  }
}

TEST(SubtitleStyleTest, WrongTypesAndUnfittingNumbersAreErrors) {
  // A whole-valued 1.0 still fails for the integer textColor. The largest unsigned 64-bit value
  // does not fit the std::int64_t it is read into.
  for (const char* json : {R"({"fontScale":"big"})", R"({"textColor":1.0})", R"({"textColor":"white"})",
                           R"({"textColor":18446744073709551615})", R"({"bottomPadding":true})"}) {
    EXPECT_THROW((void)SubtitleStyle::fromJson(Json::parse(json)), JsonFieldError) << json;
  }
}

TEST(SubtitleStyleTest, RoundTripKeepsEveryField) {
  const SubtitleStyle style = SubtitleStyle{}.copyWith(
      {.fontScale = 1.25, .textColor = 0x80FFFF00, .edgeStyle = SubtitleEdgeStyle::none});
  // Dumping and reparsing runs the values through text. backgroundOpacity was not passed to
  // copyWith, so it must come back at its default.
  const SubtitleStyle back = SubtitleStyle::fromJson(Json::parse(style.toJson().dump()));
  EXPECT_DOUBLE_EQ(back.fontScale, 1.25);
  EXPECT_EQ(back.textColor, 0x80FFFF00);
  EXPECT_DOUBLE_EQ(back.backgroundOpacity, 0.4);
  EXPECT_EQ(back.edgeStyle, SubtitleEdgeStyle::none);
}

TEST(ProfileTest, EmptyPinHashIsNoPin) {
  Profile profile;
  EXPECT_FALSE(profile.hasPin());
  profile.pinHash = "";
  EXPECT_FALSE(profile.hasPin());
  profile.pinHash = "abc";
  EXPECT_TRUE(profile.hasPin());
}

TEST(ProfileTest, CopyWithCannotDropAPinButAnEmptyTextClearsIt) {
  Profile profile;
  profile.id = "p1";
  profile.pinHash = "hash";
  profile.audioLanguage = "de";
  // Fields the copyWith argument does not name, pinHash included, keep their values. Only an
  // explicit empty pinHash removes the PIN.
  const Profile renamed = profile.copyWith({.name = "Kid", .isKids = true});
  EXPECT_EQ(renamed.pinHash, "hash");
  EXPECT_TRUE(renamed.isKids);
  EXPECT_EQ(renamed.id, "p1");
  EXPECT_EQ(renamed.audioLanguage, "de");
  EXPECT_FALSE(renamed.copyWith({.pinHash = ""}).hasPin());
}

}  // namespace
}  // namespace kelv
