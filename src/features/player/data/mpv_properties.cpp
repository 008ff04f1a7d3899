/*
 * Reads libmpv property events into plain values, giving none or empty when the format differs or
 * the data is missing, and turns seconds into Durations and subtitle text into trimmed lines.
 */
#include "features/player/data/mpv_properties.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kelv::mpv {

std::optional<bool> flagOf(const mpv_event_property& p) {
  if (p.format != MPV_FORMAT_FLAG || !p.data) return std::nullopt;
  // A flag's data is an int, so any nonzero value reads as true.
  return *static_cast<int*>(p.data) != 0;
}

std::optional<double> doubleOf(const mpv_event_property& p) {
  if (p.format != MPV_FORMAT_DOUBLE || !p.data) return std::nullopt;
  const double value = *static_cast<double*>(p.data);
  // NaN and infinity read as none, like a missing value.
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString stringOf(const mpv_event_property& p) {
  if (p.format != MPV_FORMAT_STRING || !p.data) return {};
  // String data points to a char pointer that may itself be null.
  const char* text = *static_cast<char**>(p.data);
  return text ? QString::fromUtf8(text) : QString();
}

Duration secondsToDuration(std::optional<double> seconds) {
  // For example, 2.5 seconds becomes Duration(2500).
  if (!seconds || *seconds <= 0) return Duration(0);
  // Bounded so an absurd report cannot overflow the conversion.
  return Duration(static_cast<Duration::rep>(std::min(*seconds, 1e12) * 1000.0));
}

QString trimmedLines(const QString& text) {
  QStringList lines;
  // For example, "  a \n\n b" becomes "a\nb".
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines << trimmed;
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kelv::mpv
