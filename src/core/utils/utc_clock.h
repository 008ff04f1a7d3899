#pragma once

#include "core/utils/time_point.h"

#include <chrono>
#include <functional>

namespace kelv {

// The current time at the stored precision.
[[nodiscard]] inline UtcTime utcNow() {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// A source of "now" that tests can control.
using UtcClock = std::function<UtcTime()>;

}  // namespace kelv
