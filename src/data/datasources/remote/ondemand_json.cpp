#include "data/datasources/remote/ondemand_json.h"

namespace kelv {

namespace {

using simdjson::ondemand::json_type;
using simdjson::ondemand::number_type;

JsonValue numberToJson(simdjson::ondemand::value& value) {
  number_type type{};
  if (value.get_number_type().get(type) == simdjson::SUCCESS) {
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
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

}  // namespace

JsonValue OnDemandJson::toJson(simdjson::ondemand::object object) {
  JsonValue out = JsonValue::object();
  for (simdjson::ondemand::field field : object) {
    const std::string_view key = field.unescaped_key().value();
    // A repeated key keeps its first place and its last value.
    out[std::string(key)] = toJson(field.value());
  }
  return out;
}

JsonValue OnDemandJson::toJson(simdjson::ondemand::value value) {
  switch (value.type().value()) {
    case json_type::array: {
      JsonValue out = JsonValue::array();
      for (simdjson::ondemand::value element : value.get_array()) out.push_back(toJson(element));
      return out;
    }
    case json_type::object:
      return toJson(value.get_object().value());
    case json_type::number:
      return numberToJson(value);
    case json_type::string:
      return JsonValue(std::string(value.get_string().value()));
    case json_type::boolean:
      return JsonValue(value.get_bool().value());
    case json_type::null:
      if (!value.is_null().value()) throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
      return JsonValue();
  }
  throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
}

void OnDemandJson::validate(simdjson::ondemand::value value) {
  switch (value.type().value()) {
    case json_type::array:
      for (simdjson::ondemand::value element : value.get_array()) validate(element);
      return;
    case json_type::object:
      for (simdjson::ondemand::field field : value.get_object()) {
        (void)field.unescaped_key().value();
        validate(field.value());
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

}  // namespace kelv
