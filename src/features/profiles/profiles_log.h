#pragma once

#include <QLoggingCategory>

namespace kelv {

// The profiles feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcProfiles)

}  // namespace kelv
