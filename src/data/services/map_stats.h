#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelv {

// Counters of one panel content kind while it is mapped.
struct MapStats {
  std::int64_t received = 0;
  std::int64_t mapped = 0;
  // Skip reason and count, in first-seen order.
  std::vector<std::pair<std::string, std::int64_t>> reasons;

  [[nodiscard]] std::int64_t skipped() const noexcept { return received - mapped; }
  void addReason(const std::string& reason);
  // "received=120 mapped=118 skipped=2 reasons={missing_id: 2}"
  [[nodiscard]] std::string toString() const;
};

}  // namespace kelv
