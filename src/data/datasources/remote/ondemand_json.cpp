/*
 * Converts simdjson On-Demand values into `JsonValue` trees by walking them recursively, and
 * offers a second walk that only validates. Both walks pass a depth counter through `nested`,
 * which throws `DEPTH_ERROR` past `kMaxDepth`. Each value is read once, in document order, as
 * On-Demand requires, so each field's value is fully consumed before the next field.
 */
#include "data/datasources/remote/ondemand_json.h"

namespace kelv {

namespace {

using simdjson::ondemand::json_type;
using simdjson::ondemand::number_type;

JsonValue numberToJson(simdjson::ondemand::value& value) {
  number_type type{};
  // If the number type cannot be determined, the value is read as a double below.
  if (value.get_number_type().get(type) == simdjson::SUCCESS) {
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    // For example, -5 comes back as int64, 18446744073709551615 as uint64, and 1.5 as a double.
    if (type == number_type::signed_integer && value.get_int64().get(signedValue) == simdjson::SUCCESS) {
      return JsonValue(signedValue);
    }
    if (type == number_type::unsigned_integer && value.get_uint64().get(unsignedValue) == simdjson::SUCCESS) {
      return JsonValue(unsignedValue);
    }
  }
  // Reals, and integers too big for 64 bits, are kept as reals.
  return JsonValue(value.get_double().value());
}

// Entering one more level of arrays and objects; too deep a document fails
// as invalid JSON instead of overflowing the stack.
int nested(int depth) {
  if (depth >= OnDemandJson::kMaxDepth) throw simdjson::simdjson_error(simdjson::DEPTH_ERROR);
  return depth + 1;
}

JsonValue objectToJson(simdjson::ondemand::object object, int depth);

JsonValue valueToJson(simdjson::ondemand::value value, int depth) {
  switch (value.type().value()) {
    case json_type::array: {
      JsonValue out = JsonValue::array();
      for (simdjson::ondemand::value element : value.get_array()) {
        out.push_back(valueToJson(element, nested(depth)));
      }
      return out;
    }
    case json_type::object:
      // No level is added here, because `objectToJson` adds one per field value, just as arrays
      // add one per element.
      return objectToJson(value.get_object().value(), depth);
    case json_type::number:
      return numberToJson(value);
    case json_type::string:
      return JsonValue(std::string(value.get_string().value()));
    case json_type::boolean:
      return JsonValue(value.get_bool().value());
    case json_type::null:
      // `type()` goes by the first character only, so an `n` token that is not exactly `null` is
      // rejected here.
      if (!value.is_null().value()) throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
      return JsonValue();
  }
  throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
}

JsonValue objectToJson(simdjson::ondemand::object object, int depth) {
  JsonValue out = JsonValue::object();
  for (simdjson::ondemand::field field : object) {
    const std::string_view key = field.unescaped_key().value();
    // A repeated key keeps its first place and its last value.
    out[std::string(key)] = valueToJson(field.value(), nested(depth));
  }
  return out;
}

void validateValue(simdjson::ondemand::value value, int depth) {
  switch (value.type().value()) {
    case json_type::array:
      for (simdjson::ondemand::value element : value.get_array()) validateValue(element, nested(depth));
      return;
    case json_type::object:
      for (simdjson::ondemand::field field : value.get_object()) {
        (void)field.unescaped_key().value();
        validateValue(field.value(), nested(depth));
      }
      return;
    case json_type::number:
      (void)value.get_double().value();
      return;
    case json_type::string:
      (void)value.get_string().value();
      return;
    case json_type::boolean:
      (void)value.get_bool().value();
      return;
    case json_type::null:
      if (!value.is_null().value()) throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
      return;
  }
}

}  // namespace

// An object given directly starts at depth 1, as if entered from a value at depth 0, so both entry
// points allow the same nesting.
JsonValue OnDemandJson::toJson(simdjson::ondemand::object object) { return objectToJson(object, 1); }

JsonValue OnDemandJson::toJson(simdjson::ondemand::value value) { return valueToJson(value, 0); }

void OnDemandJson::validate(simdjson::ondemand::value value) { validateValue(value, 0); }

}  // namespace kelv
