#pragma once

#include <QLoggingCategory>

namespace kelv {

// The legal feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcLegal)

}  // namespace kelv
