#pragma once

#include "features/announcements/domain/announcement.h"

#include <QString>
#include <QVariantMap>

namespace kelv {

// Icon names of the announcement views (drawn with IconGlyphs).
inline const QString kBellGlyph = QStringLiteral("notifications_none");
inline const QString kRingingBellGlyph = QStringLiteral("notifications_active");
inline const QString kMegaphoneGlyph = QStringLiteral("campaign");

// A bell for what is meant for system notifications, a megaphone otherwise.
[[nodiscard]] QString announcementKindGlyph(AnnouncementKind kind);
// The unread badge: the count up to 9, then "9+".
[[nodiscard]] QString unreadBadgeText(int count);
// The creation time in local time and the interface language: date, then hour and minute.
[[nodiscard]] QString announcementTimeText(UtcTime createdAt);
// What the announcement dialog shows: id, title, body and url ("" without a link).
[[nodiscard]] QVariantMap announcementDialogData(const Announcement& announcement);

// Asks the platform to open the link outside the app; a link that fails to
// parse or to open is ignored.
void openExternalLink(const QString& url);

}  // namespace kelv
