/*
 * Defines the announcements logging category, named "kelv.announcements".
 */
#include "features/announcements/announcements_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcAnnouncements, "kelv.announcements")

}  // namespace kelv
