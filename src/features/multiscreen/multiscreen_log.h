#pragma once

#include <QLoggingCategory>

namespace kelv {

// The multiscreen feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcMultiscreen)

}  // namespace kelv
