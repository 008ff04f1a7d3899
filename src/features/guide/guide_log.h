#pragma once

#include <QLoggingCategory>

namespace kelv {

// The guide feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcGuide)

}  // namespace kelv
