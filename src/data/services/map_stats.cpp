/*
 * Counts one mapping pass: skip reasons are tallied in first-seen order and rendered with the
 * totals on one log line.
 */
#include "data/services/map_stats.h"

namespace kelv {

void MapStats::addReason(const std::string& reason) {
  // Linear scan keeps first-seen order; an unseen reason is appended with count 1.
  for (auto& [key, count] : reasons) {
    if (key == reason) {
      ++count;
      return;
    }
  }
  reasons.emplace_back(reason, 1);
}

std::string MapStats::toString() const {
  // skipped() is derived, received minus mapped, so it needs no counter.
  std::string text = "received=" + std::to_string(received) + " mapped=" + std::to_string(mapped) +
                     " skipped=" + std::to_string(skipped());
  if (!reasons.empty()) {
    text += " reasons={";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
      if (i > 0) text += ", ";
      text += reasons[i].first + ": " + std::to_string(reasons[i].second);
    }
    text += '}';
  }
  return text;
}

}  // namespace kelv
