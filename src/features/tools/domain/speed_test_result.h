#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace kelv {

struct SpeedTestResult {
  int latencyMs = 0;                   // median probe time
  std::optional<double> downloadMbps;  // none when the download took no measurable time
  int jitterMs = 0;                    // slowest minus fastest probe
};

// The figures of one run from the probe times, the downloaded byte count and
// the download's duration. `probesMs` must not be empty.
[[nodiscard]] SpeedTestResult computeSpeedTestResult(std::vector<qint64> probesMs, qint64 bytes,
                                                     qint64 downloadMs);

}  // namespace kelv
