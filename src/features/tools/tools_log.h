#pragma once

#include <QLoggingCategory>

namespace kelv {

// The tools feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcTools)

}  // namespace kelv
