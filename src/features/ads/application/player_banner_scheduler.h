#pragma once

#include "core/utils/time_point.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace kelv {

// When the player's ad banner may show: a while after the player opens, and
// not again soon after the user closed one.
struct PlayerBannerScheduler {
  std::chrono::milliseconds firstDelay{std::chrono::seconds(20)};
  std::chrono::milliseconds dismissCooldown{std::chrono::seconds(600)};
  std::chrono::milliseconds retryDelay{std::chrono::seconds(60)};

  [[nodiscard]] std::chrono::milliseconds delayUntilShow(std::optional<UtcTime> lastDismissed, UtcTime now,
                                                         UtcTime start) const {
    auto delay = firstDelay - std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    if (lastDismissed) {
      delay = std::max(delay, dismissCooldown - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    now - *lastDismissed));
    }
    return std::max(delay, std::chrono::milliseconds(0));
  }
};

}  // namespace kelv
