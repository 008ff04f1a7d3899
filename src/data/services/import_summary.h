#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelv {

// What one import wrote. Warnings name the optional panel lists that failed;
// what those lists would have replaced stays as stored.
struct ImportSummary {
  std::int64_t live = 0;
  std::int64_t vod = 0;
  std::int64_t series = 0;
  std::int64_t skipped = 0;
  std::vector<std::string> warnings;

  [[nodiscard]] bool isPartial() const noexcept { return !warnings.empty(); }

  friend bool operator==(const ImportSummary&, const ImportSummary&) = default;
};

}  // namespace kelv
