#pragma once

namespace kelv::runner {

inline constexpr unsigned kBaseDpi = 96;

// Logical to physical pixels at a monitor's DPI, truncated toward zero (so a
// negative origin rounds up, not down).
[[nodiscard]] constexpr int scaleForDpi(int logical, unsigned dpi) noexcept {
  return static_cast<int>(logical * (static_cast<double>(dpi) / kBaseDpi));
}

}  // namespace kelv::runner
