#pragma once

#include <QLoggingCategory>

namespace kelv {

// The watch-together feature's logging category (see LogTag); its tag is "watch-together".
Q_DECLARE_LOGGING_CATEGORY(lcWatchTogether)

}  // namespace kelv
