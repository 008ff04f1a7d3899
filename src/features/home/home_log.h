#pragma once

#include <QLoggingCategory>

namespace kelv {

// The home feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcHome)

}  // namespace kelv
