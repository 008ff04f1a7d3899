/*
 * Encodes outgoing playback messages as ordered JSON with a UTC timestamp, and decodes incoming
 * ones leniently. Decoding caps the size and uses a parse that does not throw. positionOf turns
 * any JSON number into a non-negative int64 millisecond count, or into nothing.
 */
#include "features/watch_together/domain/watch_together_message.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>

namespace kelv {

namespace {

// 2^63 as a double: the first value past the int64 range.
constexpr double kInt64Limit = 9223372036854775808.0;

// Worked cases: 1500.9 becomes 1500, -0.5 truncates to -0 and gives 0, and -3 or 1e30 give no
// position.
std::optional<std::int64_t> positionOf(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < 0) return std::nullopt;
    return v;
  }
  const double truncated = std::trunc(value.get<double>());
  // Checked before the conversion: a non-finite or huge double has no int64 value.
  if (!std::isfinite(truncated) || truncated < 0 || truncated >= kInt64Limit) return std::nullopt;
  return static_cast<std::int64_t>(truncated);
}

}  // namespace

std::string WatchTogetherMessage::encode() const {
  // ordered_json keeps insertion order, so the keys are dumped as type, position, at.
  nlohmann::ordered_json json;
  json["type"] = type;
  json["position"] = positionMs;
  json["at"] = formatTime(at);
  return json.dump();
}

std::string WatchTogetherMessage::formatTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Flooring first to microseconds and then to days splits the time into a date and a time of day;
  // floor also keeps times before 1970 on the right day.
  const auto micros = floor<microseconds>(time);
  const auto day = floor<days>(micros);
  const year_month_day date{day};
  const hh_mm_ss clock{micros - day};
  const auto fraction = clock.subseconds().count();
  char buffer[48];
  // The fraction splits into milliseconds and a remainder; for example, 418123 gives 418 and 123,
  // and the remainder is appended only when it is not zero.
  const int ms = static_cast<int>(fraction / 1000);
  const int us = static_cast<int>(fraction % 1000);
  int length =
      std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03d",
                    static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                    static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                    static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()), ms);
  if (us != 0) length += std::snprintf(buffer + length, sizeof buffer - length, "%03d", us);
  return std::string(buffer, length) + 'Z';
}

std::optional<ReceivedWatchTogetherMessage> ReceivedWatchTogetherMessage::decode(std::string_view text) {
  if (text.size() > WatchTogetherMessage::kMaxFrameBytes) return std::nullopt;
  // With exceptions off, malformed text parses to a discarded value, which is not an object and is
  // rejected.
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;

  ReceivedWatchTogetherMessage message;
  // A position that is not a number rejects the whole message, but a number that is out of range
  // keeps the message with no position.
  message.positionMs = 0;
  if (const auto it = json.find("position"); it != json.end() && !it->is_null()) {
    if (!it->is_number()) return std::nullopt;
    message.positionMs = positionOf(*it);
  }
  if (const auto it = json.find("type"); it != json.end() && it->is_string()) {
    message.type = it->get<std::string>();
  }
  return message;
}

}  // namespace kelv
