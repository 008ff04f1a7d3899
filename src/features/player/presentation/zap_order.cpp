/*
 * Finds the channel to zap to by locating the playing id, clamping the step into range, and
 * turning a step that stays in place into a wrap to the other end.
 */
#include "features/player/presentation/zap_order.h"

#include <algorithm>

namespace kelv {

std::optional<std::size_t> zapTarget(const std::vector<Channel>& list, const std::string& playingId,
                                     int step) {
  if (list.empty()) return std::nullopt;
  const auto n = static_cast<long long>(list.size());
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const Channel& c) { return c.id == playingId; });
  const long long i = found == list.end() ? -1 : found - list.begin();
  const long long j = std::clamp(i + step, 0LL, n - 1);
  if (j == i && n > 1) return step >= 1 ? 0 : static_cast<std::size_t>(n - 1);
  if (j != i) return static_cast<std::size_t>(j);
  return std::nullopt;
}

}  // namespace kelv
