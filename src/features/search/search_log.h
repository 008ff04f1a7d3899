#pragma once

#include <QLoggingCategory>

namespace kelv {

// The search feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcSearch)

}  // namespace kelv
