/*
 * Formats announcements for the views: glyph names, badge text, local creation time and dialog
 * data. It also passes links to ExternalLink for opening.
 */
#include "features/announcements/presentation/announcement_texts.h"

#include "core/utils/external_link.h"
#include "l10n/date_formats.h"

#include <QDateTime>

namespace kelv {

QString announcementKindGlyph(AnnouncementKind kind) {
  // Only inApp gets the megaphone; push and both get the bell.
  return kind == AnnouncementKind::inApp ? kMegaphoneGlyph : kBellGlyph;
}

// For example, 12 gives "9+" and 3 gives "3". Zero and negative counts are printed as they are.
QString unreadBadgeText(int count) { return count > 9 ? QStringLiteral("9+") : QString::number(count); }

QString announcementTimeText(UtcTime createdAt) {
  // The time is converted to local time before formatting, so the same instant reads differently
  // in different time zones.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(createdAt.time_since_epoch().count()).toLocalTime();
  return DateFormats::format(local, DateFormats::kDate) + QLatin1Char(' ') +
         DateFormats::format(local, DateFormats::kTime);
}

QVariantMap announcementDialogData(const Announcement& announcement) {
  return {{QStringLiteral("id"), QVariant::fromValue(qint64(announcement.id))},
          {QStringLiteral("title"), QString::fromStdString(announcement.title)},
          {QStringLiteral("body"), QString::fromStdString(announcement.body)},
          {QStringLiteral("url"), QString::fromStdString(announcement.url.value_or(std::string()))}};
}

void openExternalLink(const QString& url) { ExternalLink::open(url); }

}  // namespace kelv
