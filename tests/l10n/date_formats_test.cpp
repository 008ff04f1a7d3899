/*
 * Checks DateFormats::format, which renders a date-time by a skeleton in each locale's own
 * pattern. The same instant must come out in each locale's order and words, at the date-time's own
 * UTC offset. An invalid date-time must give empty text.
 */
#include "l10n/date_formats.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kelv {
namespace {

struct DateCase {
  const char* locale;
  QStringView skeleton;
  const char* expected;
};

// Tuesday 5 March 2024, 14:07 at UTC+01:00.
QDateTime sample() { return QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone(3600)); }

TEST(DateFormatsTest, SkeletonsFollowEachLocalesOwnPattern) {
  const DateCase cases[] = {
      {"en", DateFormats::kDate, "Mar 5, 2024"},
      {"de", DateFormats::kDate, "5. März 2024"},
      {"en", DateFormats::kTime, "14:07"},
      {"de", DateFormats::kTime, "14:07"},
      {"en", DateFormats::kWeekdayTime, "Tue 14:07"},
      {"de", DateFormats::kWeekdayTime, "Di., 14:07"},
      {"en", DateFormats::kWeekdayDateTime, "Tue, Mar 5 · 14:07"},
      {"de", DateFormats::kWeekdayDateTime, "Di., 5. März · 14:07"},
      {"ja", DateFormats::kDate, "2024年3月5日"},
      // ASCII digits, as in the message texts.
      {"ar", DateFormats::kTime, "14:07"},
  };
  // German adds its own punctuation and order, and Japanese uses its own date characters, so a
  // skeleton names fields rather than a fixed layout.
  for (const auto& c : cases) {
    EXPECT_EQ(DateFormats::format(sample(), c.skeleton, QString::fromLatin1(c.locale)),
              QString::fromUtf8(c.expected))
        << c.locale << " " << c.skeleton.toString().toStdString();
  }
}

// 23:30 at UTC is 01:30 the next day at UTC+02:00. So shifting the offset moves the date from 5 to
// 6 March, while the UTC value still shows 23:30.
TEST(DateFormatsTest, TheTimeIsShownAtTheDateTimesOwnOffset) {
  const QDateTime utc(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
  EXPECT_EQ(DateFormats::format(utc, DateFormats::kTime, QStringLiteral("en")), QStringLiteral("23:30"));
  EXPECT_EQ(DateFormats::format(utc.toOffsetFromUtc(2 * 3600), DateFormats::kDate, QStringLiteral("en")),
            QStringLiteral("Mar 6, 2024"));
}

TEST(DateFormatsTest, InvalidTimeGivesEmptyText) {
  EXPECT_TRUE(DateFormats::format(QDateTime(), DateFormats::kDate, QStringLiteral("en")).isEmpty());
}

}  // namespace
}  // namespace kelv
