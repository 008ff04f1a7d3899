/*
 * Converts between guide times and horizontal pixel offsets on a strip that is kHourWidth wide per
 * hour, and keeps scroll offsets within that strip. Times are UtcTime inside and QDateTime only at
 * the conversion edges.
 */
#include "features/guide/domain/guide_geometry.h"

#include <algorithm>

namespace kelv::guide {

namespace {

// Truncates to whole minutes, so 90.5 minutes counts as 90 and gives 1.5 hours of width.
double wholeMinutes(std::chrono::milliseconds span) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::minutes>(span).count());
}

}  // namespace

QDateTime windowStartFor(const QDateTime& localNow) {
  const QTime time = localNow.time();
  const QDateTime hour(localNow.date(), QTime(time.hour(), 0), localNow.timeSpec());
  // The window begins two hours before the current hour: at 14:37 it starts at 12:00 on the same
  // day.
  return hour.addSecs(-2 * 3600);
}

double offsetFor(UtcTime windowStart, UtcTime t) { return wholeMinutes(t - windowStart) / 60.0 * kHourWidth; }

CellSpan cellSpan(const EpgProgram& program, UtcTime windowStart) {
  const double natural = wholeMinutes(program.endUtc - program.startUtc) / 60.0 * kHourWidth;
  // Very short programmes are widened to kMinCellWidth so each stays visible.
  return {offsetFor(windowStart, program.startUtc), std::max(natural, kMinCellWidth)};
}

double maxOffset(double viewportWidth) { return std::max(0.0, kStripWidth - viewportWidth); }

double clampOffset(double offset, double viewportWidth) {
  return std::clamp(offset, 0.0, maxOffset(viewportWidth));
}

double nowOffset(UtcTime windowStart, UtcTime now, double viewportWidth) {
  return clampOffset(offsetFor(windowStart, now) - kNowLead, viewportWidth);
}

double revealOffset(double current, double left, double width, double viewportWidth) {
  const double start = std::max(left, 0.0);
  const double end = std::min(left + width, kStripWidth);
  double next = current;
  // A cell wider than the viewport, or starting left of it, is aligned to its left edge. One
  // ending past the right edge is scrolled just far enough to show its end.
  if (end - start > viewportWidth || start < current) {
    next = start;
  } else if (end > current + viewportWidth) {
    next = end - viewportWidth;
  }
  return clampOffset(next, viewportWidth);
}

UtcTime utcOf(const QDateTime& dateTime) {
  return UtcTime(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}

QDateTime localOf(UtcTime t) {
  return QDateTime::fromMSecsSinceEpoch(t.time_since_epoch().count(), Qt::LocalTime);
}

}  // namespace kelv::guide
