/*
 * Converts loosely typed JSON values into integers, strings, doubles and times, and returns an
 * empty optional where a value cannot carry the requested meaning. `field` is a lookup that gives
 * null for a missing key or a non-object, so its result can go straight into any of the `as*`
 * readers. `asUnixTime` builds on `asInt`, and `asString` hands floating-point values to
 * `formatReal`.
 */
#include "data/models/json_coercion.h"

#include "core/utils/lenient_number.h"
#include "core/utils/utf8_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kelv {

namespace {

// 9999-12-31T23:59:59Z: the last instant a date field can hold.
constexpr std::int64_t kMaxUnixSeconds = 253402300799;

}  // namespace

const JsonValue& JsonCoercion::field(const JsonValue& object, std::string_view key) noexcept {
  // A function-local static gives the absent cases a stable object to return by reference.
  static const JsonValue null;
  if (!object.is_object()) return null;
  // A key that is present with a null value also yields null, so callers cannot tell it from a
  // missing key.
  const auto it = object.find(key);
  return it == object.end() ? null : *it;
}

std::optional<std::int64_t> JsonCoercion::asInt(const JsonValue& value) noexcept {
  switch (value.type()) {
    case JsonValue::value_t::number_integer:
      return value.get<std::int64_t>();
    case JsonValue::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      // Unsigned values above the int64 maximum, such as 2^63, would wrap negative in the cast, so
      // they map to none.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    case JsonValue::value_t::number_float:
      // Fractions go to `LenientNumber::truncate` and strings to `LenientNumber::parseInt`, so a
      // panel's quoted "42" can still read as a number.
      return LenientNumber::truncate(value.get<double>());
    case JsonValue::value_t::string:
      return LenientNumber::parseInt(value.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

std::optional<std::string> JsonCoercion::asString(const JsonValue& value) {
  switch (value.type()) {
    // Null and discarded values are absent rather than the text "null".
    case JsonValue::value_t::null:
    case JsonValue::value_t::discarded:
      return std::nullopt;
    case JsonValue::value_t::string: {
      const std::string_view trimmed = Utf8Text::trim(value.get_ref<const std::string&>());
      // A whitespace-only string counts as absent, so a field sent as " " reads like a missing
      // one.
      if (trimmed.empty()) return std::nullopt;
      return std::string(trimmed);
    }
    case JsonValue::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case JsonValue::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case JsonValue::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case JsonValue::value_t::number_float:
      return formatReal(value.get<double>());
    default:
      // Arrays and objects fall through to compact JSON text; the replace handler substitutes
      // invalid UTF-8 instead of throwing.
      return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
  }
}

std::optional<double> JsonCoercion::asDouble(const JsonValue& value) noexcept {
  switch (value.type()) {
    case JsonValue::value_t::number_float:
      return value.get<double>();
    case JsonValue::value_t::number_integer:
      // Integers beyond 2^53 can lose precision in this conversion.
      return static_cast<double>(value.get<std::int64_t>());
    case JsonValue::value_t::number_unsigned:
      return static_cast<double>(value.get<std::uint64_t>());
    case JsonValue::value_t::string:
      return LenientNumber::parseDouble(value.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

std::optional<UtcTime> JsonCoercion::asUnixTime(const JsonValue& value) noexcept {
  const auto seconds = asInt(value);
  // Zero and negative values are rejected along with values past the cap, so an epoch-zero
  // placeholder reads as absent.
  if (!seconds || *seconds <= 0 || *seconds > kMaxUnixSeconds) return std::nullopt;
  return UtcTime(std::chrono::seconds(*seconds));
}

std::string JsonCoercion::formatReal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Zero is handled apart because its sign can only be seen with signbit: -0.0 == 0 is true.
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  // The shortest round-trip digits in scientific form: 123.45 gives "1.2345e+02". A 64-byte buffer
  // holds any double in this form.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const bool negative = sci.front() == '-';
  const std::size_t ePos = sci.find('e');
  std::string digits;
  // Collects the mantissa digits without the sign or the point: "1.2345e+02" gives "12345".
  for (const char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  // The '+' is skipped because from_chars does not accept a leading plus sign.
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  std::string out = negative ? "-" : "";
  // Plain notation is used from 1e-6 up to, but not including, 1e21. For example, 1.5e-7 has
  // exponent -7 but is below 1e-6, so it prints as "1.5e-7".
  if (exponent >= -7 && exponent < 21 && std::fabs(value) >= 1e-6) {
    if (exponent >= 0) {
      const auto intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        // When the digits are used up before the point, zeros fill the gap: 1200 has digits "12"
        // and intDigits 4, giving "1200.0", and 5 gives "5.0".
        out += digits + std::string(intDigits - digits.size(), '0') + ".0";
      } else {
        // With digits "12345" and exponent 2 the point goes after three digits: "123.45".
        out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
      }
    } else {
      // 0.00012 has exponent -4, so three zeros follow "0." and then the digits: "0.00012".
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
  }
  // Exponent form: 1e21 gives "1e+21" and 1.5e-7 gives "1.5e-7". No padding is added to the
  // exponent.
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  out += exponent < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(exponent));
  return out;
}

}  // namespace kelv
