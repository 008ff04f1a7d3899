#pragma once

#include "core/utils/time_point.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelv {

using JsonValue = nlohmann::ordered_json;

// Tolerant readers of panel JSON: every value either yields what it can
// mean or none, never a failure.
class JsonCoercion {
 public:
  [[nodiscard]] static std::optional<std::int64_t> asInt(const JsonValue& value) noexcept;
  [[nodiscard]] static std::optional<std::string> asString(const JsonValue& value);
  [[nodiscard]] static std::optional<double> asDouble(const JsonValue& value) noexcept;
  // Seconds since 1970 greater than 0; a value past the year 9999 counts as
  // absent instead of failing the whole import.
  [[nodiscard]] static std::optional<UtcTime> asUnixTime(const JsonValue& value) noexcept;
  // The entry `key` of an object; a null value for a missing key or a non-object.
  [[nodiscard]] static const JsonValue& field(const JsonValue& object, std::string_view key) noexcept;
  // Real numbers as text: shortest round-trip digits, at least one decimal
  // ("5.0"), exponent form below 1e-6 and from 1e21 on.
  [[nodiscard]] static std::string formatReal(double value);
};

}  // namespace kelv
