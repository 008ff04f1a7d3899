#pragma once

#include "core/utils/time_point.h"

#include <chrono>
#include <optional>
#include <string>

namespace kelv {

// One guide programme; `endUtc` is exclusive.
struct EpgProgram {
  std::string channelTvgId;
  std::string title;
  UtcTime startUtc;
  UtcTime endUtc;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::optional<std::string> episodeLabel;

  [[nodiscard]] std::chrono::milliseconds duration() const noexcept { return endUtc - startUtc; }

  // Share of the programme elapsed at `now`, 0.0 to 1.0, counted in whole seconds.
  [[nodiscard]] double progressAt(UtcTime now) const noexcept {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const auto total = duration_cast<seconds>(endUtc - startUtc).count();
    if (total < 1) return 0.0;
    const auto elapsed = duration_cast<seconds>(now - startUtc).count();
    const double share = static_cast<double>(elapsed) / static_cast<double>(total);
    return share < 0.0 ? 0.0 : (share > 1.0 ? 1.0 : share);
  }
};

// The guide state of one guide channel at one moment.
struct NowNext {
  std::optional<EpgProgram> now;
  std::optional<EpgProgram> next;
};

}  // namespace kelv
