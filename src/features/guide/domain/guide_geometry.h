#pragma once

#include "core/utils/time_point.h"
#include "domain/entities/epg.h"

#include <QDateTime>

#include <chrono>

// The guide grid's fixed geometry: 26 one-hour columns of 240 px from two
// hours before the current hour; every position is whole minutes × 4 px.
namespace kelv::guide {

inline constexpr int kHours = 26;
inline constexpr double kHourWidth = 240;
inline constexpr double kStripWidth = kHours * kHourWidth;
inline constexpr double kChannelColumnWidth = 200;
inline constexpr double kRowHeight = 64;
inline constexpr double kCellTop = 3;
inline constexpr double kCellBottomGap = 4;
inline constexpr double kMinCellWidth = 24;
inline constexpr double kRulerHeight = 28;
inline constexpr int kMaxChannels = 60;
inline constexpr double kNowLead = 120;
inline constexpr auto kFetchBefore = std::chrono::hours(3);
inline constexpr auto kFetchAfter = std::chrono::hours(24);

// The local time truncated to its hour, minus two hours.
[[nodiscard]] QDateTime windowStartFor(const QDateTime& localNow);

// Whole minutes from `windowStart` to `t` (towards zero), at 4 px a minute.
[[nodiscard]] double offsetFor(UtcTime windowStart, UtcTime t);

struct CellSpan {
  double left = 0;
  double width = 0;
};

// Where a programme's cell sits in the strip; it may start before 0.
[[nodiscard]] CellSpan cellSpan(const EpgProgram& program, UtcTime windowStart);

// The largest horizontal offset for a programme area `viewportWidth` wide.
[[nodiscard]] double maxOffset(double viewportWidth);
[[nodiscard]] double clampOffset(double offset, double viewportWidth);

// The offset that shows the current time 120 px in from the left.
[[nodiscard]] double nowOffset(UtcTime windowStart, UtcTime now, double viewportWidth);

// The nearest offset to `current` that shows [left, left + width) whole, or
// its start when it is wider than the viewport.
[[nodiscard]] double revealOffset(double current, double left, double width, double viewportWidth);

[[nodiscard]] UtcTime utcOf(const QDateTime& dateTime);
[[nodiscard]] QDateTime localOf(UtcTime t);

}  // namespace kelv::guide
