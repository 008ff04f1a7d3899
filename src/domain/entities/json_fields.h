#pragma once

#include "domain/entities/enum_names.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// A stored JSON value of the wrong type (or a number that does not fit).
class JsonFieldError : public std::runtime_error {
 public:
  explicit JsonFieldError(std::string_view key);
};

// Typed reads of one key of a stored JSON object: a missing key or null gives
// nothing, a value of another type throws JsonFieldError.
namespace json_fields {

using Json = nlohmann::ordered_json;

[[nodiscard]] std::optional<bool> optionalBool(const Json& object, std::string_view key);
// An integer that fits in 64 signed bits; reals are of the wrong type.
[[nodiscard]] std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key);
// An integer or real, as double.
[[nodiscard]] std::optional<double> optionalNumber(const Json& object, std::string_view key);
[[nodiscard]] std::optional<std::string> optionalString(const Json& object, std::string_view key);
// Text that names no value, or a value that is not text, gives nothing.
[[nodiscard]] std::optional<std::string_view> lenientName(const Json& object, std::string_view key);

template <class E>
[[nodiscard]] E enumOr(const Json& object, std::string_view key, E fallback) {
  const auto name = lenientName(object, key);
  return name ? enumFromName<E>(*name, fallback) : fallback;
}

// Reads a key with one of the functions above; a value of the wrong type gives
// nothing and its key is noted in `damaged` (when given), so one bad field
// never costs the others.
template <class Read>
[[nodiscard]] auto tolerant(const Json& object, std::string_view key, std::vector<std::string>* damaged,
                            Read read) -> decltype(read(object, key)) {
  try {
    return read(object, key);
  } catch (const JsonFieldError&) {
    if (damaged) damaged->emplace_back(key);
    return std::nullopt;
  }
}

// Parses compact JSON text and requires an object; throws on anything else.
[[nodiscard]] Json parseObject(std::string_view text);

}  // namespace json_fields
}  // namespace kelv
