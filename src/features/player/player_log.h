#pragma once

#include <QLoggingCategory>

namespace kelv {

// The player feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

}  // namespace kelv
