#pragma once

#include <chrono>

namespace kelv {

// A point in time with millisecond precision, always UTC (the database keeps
// epoch milliseconds).
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

}  // namespace kelv
