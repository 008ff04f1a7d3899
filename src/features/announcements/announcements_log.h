#pragma once

#include <QLoggingCategory>

namespace kelv {

// The announcements feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcAnnouncements)

}  // namespace kelv
