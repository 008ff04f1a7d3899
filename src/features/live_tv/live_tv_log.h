#pragma once

#include <QLoggingCategory>

namespace kelv {

// The live TV feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcLiveTv)

}  // namespace kelv
