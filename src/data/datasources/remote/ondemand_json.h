#pragma once

#include "data/models/json_coercion.h"

#include <simdjson.h>

namespace kelv {

// Bridges simdjson On-Demand values to the tolerant readers' value type, one
// element at a time. Errors surface as simdjson::simdjson_error, also for
// arrays and objects nested more than kMaxDepth levels below the value given.
class OnDemandJson {
 public:
  // Far deeper than any panel answer, far shallower than a worker's stack.
  static constexpr int kMaxDepth = 64;

  [[nodiscard]] static JsonValue toJson(simdjson::ondemand::value value);
  [[nodiscard]] static JsonValue toJson(simdjson::ondemand::object object);
  // Reads every value below without keeping anything: full validation.
  static void validate(simdjson::ondemand::value value);
};

}  // namespace kelv
