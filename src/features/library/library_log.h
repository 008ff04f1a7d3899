#pragma once

#include <QLoggingCategory>

namespace kelv {

// The library feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

}  // namespace kelv
