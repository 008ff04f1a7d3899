#pragma once

#include <QString>

#include <chrono>

namespace kelv {

// The two duration labels of the player and the detail pages. Negative
// durations read as zero.
class DurationFormatting {
 public:
  // "0:05", "59:59", "1:02:03".
  [[nodiscard]] static QString playerLabel(std::chrono::milliseconds duration);
  // "45s", "1m", "2h", "2h 5m".
  [[nodiscard]] static QString readableLabel(std::chrono::milliseconds duration);
};

}  // namespace kelv
