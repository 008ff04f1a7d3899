/*
 * Typed reads of single keys of a stored JSON object, plus the error they throw and a parser that
 * requires an object. Each reader looks the key up through one helper that treats a missing key
 * and an explicit null alike, then checks the value's JSON type before converting. A wrong type
 * therefore becomes a JsonFieldError naming the key, not a library conversion error. lenientName
 * alone gives nothing on a wrong type instead of throwing, and returns a view into the object's
 * own string.
 */
#include "domain/entities/json_fields.h"

#include <limits>

namespace kelv {

// The message quotes the key, so a bad "fontScale" names "fontScale".
JsonFieldError::JsonFieldError(std::string_view key)
    : std::runtime_error("stored JSON key \"" + std::string(key) + "\" holds a value of the wrong type") {}

namespace json_fields {

namespace {

// Both an absent key and "key": null give nullptr, so every reader treats them the same.
const Json* find(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) throw JsonFieldError(key);
  return value->get<bool>();
}

std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) {
    // Checked before converting: an unsigned value past int64 does not fit.
    const auto u = value->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) throw JsonFieldError(key);
    return static_cast<std::int64_t>(u);
  }
  // A real such as 1.5 is not an integer here and throws, even when its fraction is zero.
  if (!value->is_number_integer()) throw JsonFieldError(key);
  return value->get<std::int64_t>();
}

std::optional<double> optionalNumber(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) return std::nullopt;
  // Integers past 2^53 lose precision as double; 9007199254740993 reads back as 9007199254740992.
  if (value->is_number_unsigned()) return static_cast<double>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return static_cast<double>(value->get<std::int64_t>());
  if (value->is_number_float()) return value->get<double>();
  throw JsonFieldError(key);
}

std::optional<std::string> optionalString(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw JsonFieldError(key);
  return value->get<std::string>();
}

std::optional<std::string_view> lenientName(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  // The view points into `object`'s string and stays valid only while that JSON value lives
  // unchanged.
  return std::string_view(value->get_ref<const std::string&>());
}

Json parseObject(std::string_view text) {
  Json json = Json::parse(text);
  // Text like "[1]" or "42" parses but throws with key "(root)"; malformed text throws the
  // parser's own exception.
  if (!json.is_object()) throw JsonFieldError("(root)");
  return json;
}

}  // namespace json_fields
}  // namespace kelv
