/*
 * Tests the watch-together message and state types. WatchTogetherMessage::encode writes type,
 * position and at in that order, with the time in UTC and a trailing Z.
 * ReceivedWatchTogetherMessage::decode takes JSON text and yields an optional result; a table of
 * cases pins down which inputs it refuses, which it keeps without a position, and how it reads
 * numbers. WatchTogetherState::copyWith is checked for what it carries over from the state it
 * copies.
 */
#include "features/watch_together/domain/watch_together_message.h"
#include "features/watch_together/domain/watch_together_state.h"

#include <gtest/gtest.h>

#include <string>

namespace kelv {
namespace {

using namespace std::chrono;

// Builds a UTC instant from calendar fields. sys_days counts whole days from the epoch, and extra
// adds the part below a second, such as the 418 ms of the first test.
system_clock::time_point utc(int y, unsigned mo, unsigned d, int h, int mi, int s, microseconds extra) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + extra;
}

TEST(WatchTogetherMessageTest, EncodesKeysInOrderWithWholeMilliseconds) {
  // The position is written as the bare integer 83417, and the 418 ms fraction as three digits.
  const WatchTogetherMessage message{"play", 83'417, utc(2025, 3, 1, 20, 15, 2, milliseconds{418})};
  EXPECT_EQ(message.encode(), R"({"type":"play","position":83417,"at":"2025-03-01T20:15:02.418Z"})");
}

// The cases show the rule: three digits when the fraction is whole milliseconds (0 gives .000),
// and six digits as soon as any microseconds remain (7 gives .000007, 418120 gives .418120).
TEST(WatchTogetherMessageTest, TimeShowsMicrosecondsOnlyWhenNotZero) {
  struct Case {
    microseconds fraction;
    const char* expected;
  };
  const Case cases[] = {
      {microseconds{0}, "2024-12-31T23:59:59.000Z"},
      {microseconds{7}, "2024-12-31T23:59:59.000007Z"},
      {microseconds{418'120}, "2024-12-31T23:59:59.418120Z"},
      {microseconds{999'999}, "2024-12-31T23:59:59.999999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WatchTogetherMessage::formatTime(utc(2024, 12, 31, 23, 59, 59, c.fraction)), c.expected);
  }
  // Below a microsecond is dropped, not rounded up into the next second.
  EXPECT_EQ(
      WatchTogetherMessage::formatTime(utc(2024, 1, 2, 3, 4, 5, microseconds{999'999}) + nanoseconds{900}),
      "2024-01-02T03:04:05.999999Z");
}

// One row of the decode table. accepted says whether decode returns a value, and type and position
// are compared only for accepted rows.
struct DecodeCase {
  const char* text;
  bool accepted;
  const char* type;
  std::optional<std::int64_t> position;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsTypeAndPosition) {
  const auto& c = GetParam();
  const auto decoded = ReceivedWatchTogetherMessage::decode(c.text);
  ASSERT_EQ(decoded.has_value(), c.accepted) << c.text;
  // Refused rows end here, so their type and position columns are never read.
  if (!decoded) return;
  EXPECT_EQ(decoded->type, c.type);
  EXPECT_EQ(decoded->positionMs, c.position);
}

// A missing or null position reads as 0, and a non-string type as an empty type. A position given
// as a string or an array refuses the whole message, as does any text that is not a JSON object.
// Fractions are cut toward zero: 2500.9 gives 2500 and -0.5 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::Values(
        DecodeCase{R"({"type":"play","position":1500,"at":"x"})", true, "play", 1500},
        DecodeCase{R"({"position":2500.9,"type":"seek"})", true, "seek", 2500},
        DecodeCase{R"({"type":"pause"})", true, "pause", 0},
        DecodeCase{R"({"type":"pause","position":null})", true, "pause", 0},
        DecodeCase{R"({"type":7,"position":1})", true, "", 1},
        DecodeCase{R"({"type":"play","position":"1500"})", false, "", std::nullopt},
        DecodeCase{R"({"type":"play","position":[1]})", false, "", std::nullopt},
        DecodeCase{R"(["play",1])", false, "", std::nullopt},
        DecodeCase{R"("play")", false, "", std::nullopt}, DecodeCase{"not json", false, "", std::nullopt},
        DecodeCase{"", false, "", std::nullopt},
        // Numbers that are no playback position keep the message but not the position.
        DecodeCase{R"({"type":"play","position":-1})", true, "play", std::nullopt},
        DecodeCase{R"({"type":"play","position":-0.5})", true, "play", 0},
        DecodeCase{R"({"type":"play","position":1e300})", true, "play", std::nullopt},
        DecodeCase{R"({"type":"play","position":18446744073709551615})", true, "play", std::nullopt},
        DecodeCase{R"({"type":"play","position":9223372036854775807})", true, "play", 9223372036854775807},
        // An overflowing literal is not valid JSON for the parser.
        DecodeCase{R"({"type":"play","position":1e999})", false, "", std::nullopt}));

// The pad alone is kMaxFrameBytes long, so the text is over the limit even though it is otherwise
// a valid play message.
TEST(WatchTogetherMessageTest, OversizedTextIsRefused) {
  std::string text = R"({"type":"play","position":1,"pad":")";
  text += std::string(WatchTogetherMessage::kMaxFrameBytes, 'x');
  text += "\"}";
  EXPECT_FALSE(ReceivedWatchTogetherMessage::decode(text).has_value());
}

// again passes no error, yet it still holds "gone", so leaving the error argument out keeps the
// previous error. initial() must hand back the same object on every call.
TEST(WatchTogetherStateTest, CopyWithCannotClearTheErrorAndKeepsTheRoom) {
  WatchTogetherState state;
  state.roomCode = QStringLiteral("ab12");
  state.asOwner = true;
  const auto lost = state.copyWith(false, QStringLiteral("gone"));
  const auto again = lost.copyWith(true);
  EXPECT_EQ(again.roomCode, state.roomCode);
  EXPECT_TRUE(again.asOwner);
  EXPECT_TRUE(again.connected);
  EXPECT_EQ(again.error, QStringLiteral("gone"));
  EXPECT_EQ(&WatchTogetherState::initial(), &WatchTogetherState::initial());
  EXPECT_EQ(WatchTogetherState::initial().participantCount, 1);
}

}  // namespace
}  // namespace kelv
