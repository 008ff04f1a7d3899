#pragma once

#include <QLoggingCategory>

namespace kelv {

// The settings feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

}  // namespace kelv
