#include "core/logging/log_categories.h"

namespace kelv {

// Defines the core module's logging categories, whose names after "kelv." become the log tags.
Q_LOGGING_CATEGORY(lcCore, "kelv.core")
Q_LOGGING_CATEGORY(lcStartup, "kelv.startup")
Q_LOGGING_CATEGORY(lcWindow, "kelv.window")
Q_LOGGING_CATEGORY(lcHttp, "kelv.http")

}  // namespace kelv
