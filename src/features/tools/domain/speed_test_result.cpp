/*
 * Reduces one network-check run to its latency, jitter and download speed.
 */
#include "features/tools/domain/speed_test_result.h"

#include <algorithm>

namespace kelv {

SpeedTestResult computeSpeedTestResult(std::vector<qint64> probesMs, qint64 bytes, qint64 downloadMs) {
  std::sort(probesMs.begin(), probesMs.end());
  SpeedTestResult result;
  // After sorting, the middle element is the median. For [10, 12, 15, 20, 40] ms the latency is 15
  // and the jitter is 40 − 10 = 30.
  result.latencyMs = int(probesMs[probesMs.size() / 2]);
  result.jitterMs = int(probesMs.back() - probesMs.front());
  const double seconds = double(downloadMs) / 1000.0;
  // 10,000,000 bytes in 2000 ms gives 80 megabits over 2 s, which is 40 Mbps.
  if (seconds > 0) result.downloadMbps = double(bytes) * 8.0 / 1'000'000.0 / seconds;
  return result;
}

}  // namespace kelv
