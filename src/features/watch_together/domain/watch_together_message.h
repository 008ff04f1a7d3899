#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// One playback change sent to a watch-together room: a JSON object with the
// keys "type", "position" (whole milliseconds) and "at", in that order.
struct WatchTogetherMessage {
  // A room message is tens of bytes; anything far larger is not ours.
  static constexpr std::size_t kMaxFrameBytes = 4096;

  std::string type;
  std::int64_t positionMs = 0;
  std::chrono::system_clock::time_point at;

  [[nodiscard]] std::string encode() const;

  // "2025-03-01T20:15:02.418Z", or "…02.418123Z" when the microseconds are not zero.
  [[nodiscard]] static std::string formatTime(std::chrono::system_clock::time_point time);
};

// What a receiver takes from a room message: "at" is not used.
struct ReceivedWatchTogetherMessage {
  // Empty when "type" is missing or not text: such a message changes nothing.
  std::string type;
  // Whole milliseconds (a missing or null "position" is 0); absent when the
  // number is negative or cannot be a playback position.
  std::optional<std::int64_t> positionMs;

  // Absent when the text is too large, not a JSON object, or its "position"
  // is not a number.
  [[nodiscard]] static std::optional<ReceivedWatchTogetherMessage> decode(std::string_view text);
};

}  // namespace kelv
