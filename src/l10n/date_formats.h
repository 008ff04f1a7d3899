#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace kelv {

// Locale-aware date and time texts chosen by skeleton: the skeleton names the
// fields ("yMMMd": year, abbreviated month, day) and the locale's own pattern
// orders and punctuates them. Parts joined by " · " are formatted one by one.
class DateFormats {
 public:
  static constexpr QStringView kDate = u"yMMMd";
  static constexpr QStringView kTime = u"Hm";
  static constexpr QStringView kWeekdayTime = u"EEE HH:mm";
  static constexpr QStringView kWeekdayDateTime = u"EEE d MMM · HH:mm";

  // `dateTime` at its own UTC offset, in the language of `localeCode` ("de",
  // "pt-BR"); empty for an invalid time.
  [[nodiscard]] static QString format(const QDateTime& dateTime, QStringView skeleton,
                                      const QString& localeCode);
  // The same in the active interface language.
  [[nodiscard]] static QString format(const QDateTime& dateTime, QStringView skeleton);
};

}  // namespace kelv
