#pragma once

// Timing and memory figures for the plain benchmark executables.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace kelv::bench {

// A size line of /proc/self/status ("VmHWM:", "VmRSS:") in MiB.
inline double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Peak resident set size of the process.
inline double peakRssMiB() { return statusMiB("VmHWM:"); }
inline double currentRssMiB() { return statusMiB("VmRSS:"); }

// Lets the next peakRssMiB() report the peak of what follows only.
inline void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double fileMiB(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<double>(in.tellg()) / (1024.0 * 1024.0);
}

// Reads the file once so that timings measure parsing, not the disk.
inline void warmPageCache(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
  }
}

// CPU time of the calling thread: on a busy machine it still counts only the
// work of the thread measured.
inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class Stopwatch {
 public:
  [[nodiscard]] double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

inline void report(const char* what, double mib, double seconds, double baseRss, std::size_t items) {
  std::printf("%-34s %8.1f MiB  %7.3f s  %8.1f MiB/s  peak +%7.1f MiB  %zu items\n", what, mib, seconds,
              mib / seconds, peakRssMiB() - baseRss, items);
}

}  // namespace kelv::bench
