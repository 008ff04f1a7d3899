#pragma once

#include <QLoggingCategory>

namespace kelv {

// The ads feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcAds)

}  // namespace kelv
