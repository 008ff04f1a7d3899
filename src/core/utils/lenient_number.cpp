/*
 * Parses number texts strictly after trimming them with Utf8Text::trim. Each function first checks
 * every character against an allowed set. Then std::from_chars parses the rest, and a result is
 * rejected when from_chars leaves anything unread, overflows or, for doubles, gives a value that
 * is not finite.
 */
#include "core/utils/lenient_number.h"

#include "core/utils/utf8_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kelv {

namespace {

bool isHexDigit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<std::int64_t> LenientNumber::parseInt(std::string_view text) noexcept {
  std::string_view s = Utf8Text::trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // from_chars takes no "0x" prefix, so the prefix is stripped here; "0x" alone (size 2) stays
  // decimal and then fails the digit check below.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  for (const char c : s) {
    if (base == 16 ? !isHexDigit(c) : (c < '0' || c > '9')) return std::nullopt;
  }
  // Parse the magnitude unsigned so that the most negative value still fits.
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // Example: "-9223372036854775808" gives a magnitude of 2^63, one past maxPositive. It is
    // returned as the minimum directly, because negating it as int64 would overflow.
    if (magnitude > maxPositive + 1) return std::nullopt;
    if (magnitude == maxPositive + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > maxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> LenientNumber::parseDouble(std::string_view text) noexcept {
  std::string_view s = Utf8Text::trim(text);
  // from_chars for double reads a leading '-' but not '+', so only '+' is removed here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  // from_chars would also read "inf", "nan" and hex floats; only digits,
  // one point and an exponent are number texts here.
  for (const char c : s) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
    if (!ok) return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Out-of-range texts such as "1e400" report result_out_of_range and give none.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> LenientNumber::truncate(double value) noexcept {
  // 2^63 is exactly representable; anything at or past it does not fit.
  constexpr double limit = 9223372036854775808.0;
  // -2^63 itself passes and converts exactly to the minimum. For example, -3.7 gives -3 and 2^63
  // gives none.
  if (!std::isfinite(value) || value >= limit || value < -limit) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace kelv
