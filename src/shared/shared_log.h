#pragma once

#include <QLoggingCategory>

namespace kelv {

// The shared module's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcShared)

}  // namespace kelv
