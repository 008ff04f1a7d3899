#pragma once

#include "data/models/json_coercion.h"

#include <simdjson.h>

namespace kelv {

// Bridges simdjson On-Demand values to the tolerant readers' value type, one
// element at a time. Errors surface as simdjson::simdjson_error.
class OnDemandJson {
 public:
  [[nodiscard]] static JsonValue toJson(simdjson::ondemand::value value);
  [[nodiscard]] static JsonValue toJson(simdjson::ondemand::object object);
  // Reads every value below without keeping anything: full validation.
  static void validate(simdjson::ondemand::value value);
};

}  // namespace kelv
