/*
 * Turns a millisecond duration into the player's clock label or the detail pages' short label.
 * Both go through split, which cuts the duration to whole seconds, clamps negatives to zero and
 * breaks the total into hours, minutes and seconds.
 */
#include "core/extensions/duration_extensions.h"

namespace kelv {

namespace {

struct Parts {
  qint64 totalSeconds;
  qint64 hours;
  qint64 minutes;
  qint64 seconds;
};

Parts split(std::chrono::milliseconds duration) {
  const qint64 total =
      std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
  // Hours do not wrap, so 90061 s gives 25 hours, while minutes and seconds wrap at 60: for
  // example, 3723 s gives 1, 2 and 3.
  return {total, total / 3600, (total / 60) % 60, total % 60};
}

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString DurationFormatting::playerLabel(std::chrono::milliseconds duration) {
  const Parts p = split(duration);
  if (p.hours == 0) return QString::number(p.minutes) + u':' + twoDigits(p.seconds);
  return QString::number(p.hours) + u':' + twoDigits(p.minutes) + u':' + twoDigits(p.seconds);
}

QString DurationFormatting::readableLabel(std::chrono::milliseconds duration) {
  const Parts p = split(duration);
  if (p.totalSeconds < 60) return QString::number(p.totalSeconds) + u's';
  // From a minute up to an hour the seconds are dropped, so 119 s reads "1m".
  if (p.hours == 0) return QString::number(p.minutes) + u'm';
  // Reached only with hours above zero: 7200 s gives "2h", while 7500 s gives "2h 5m" with the
  // seconds dropped.
  if (p.minutes == 0) return QString::number(p.hours) + u'h';
  return QString::number(p.hours) + QStringLiteral("h ") + QString::number(p.minutes) + u'm';
}

}  // namespace kelv
