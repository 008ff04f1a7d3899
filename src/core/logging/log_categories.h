#pragma once

#include <QLoggingCategory>

namespace kelv {

// Logging categories of the core module (see LogTag): start-up, the main window, HTTP and the rest.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)

}  // namespace kelv
