#pragma once

#include <QLoggingCategory>

namespace kelv {

// The pairing feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcPairing)

}  // namespace kelv
