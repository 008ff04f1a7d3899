/*
 * Converts between ISO-8601 text and UtcTime through QDateTime; white space around the text is
 * trimmed before it is parsed.
 */
#include "core/utils/iso_date_time.h"

#include <QDateTime>
#include <QString>

namespace kelv {

std::optional<UtcTime> parseIsoDateTime(std::string_view text) {
  const QDateTime parsed = QDateTime::fromString(
      QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed(), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  // Epoch milliseconds carry no zone, so a text without a zone, read as local time, lands at its
  // UTC instant.
  return UtcTime{std::chrono::milliseconds{parsed.toMSecsSinceEpoch()}};
}

std::string formatIsoUtc(UtcTime time) {
  return QDateTime::fromMSecsSinceEpoch(time.time_since_epoch().count(), Qt::UTC)
      .toString(Qt::ISODateWithMs)
      .toStdString();
}

}  // namespace kelv
