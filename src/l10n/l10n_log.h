#pragma once

#include <QLoggingCategory>

namespace kelv {

// The localisation module's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcL10n)

}  // namespace kelv
