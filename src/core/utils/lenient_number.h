#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelv {

// Number texts from outside (JSON, M3U attributes, XMLTV, headers): white
// space around is ignored, a sign is allowed, integers may be "0x" hex.
// Anything else, and any value that does not fit, gives none.
class LenientNumber {
 public:
  [[nodiscard]] static std::optional<std::int64_t> parseInt(std::string_view text) noexcept;
  // Decimal or exponent notation; non-finite results give none.
  [[nodiscard]] static std::optional<double> parseDouble(std::string_view text) noexcept;
  // The real number truncated toward zero, or none when it is not finite or
  // lies outside the 64-bit integer range.
  [[nodiscard]] static std::optional<std::int64_t> truncate(double value) noexcept;
};

}  // namespace kelv
