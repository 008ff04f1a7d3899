#pragma once

#include <QLoggingCategory>

namespace kelv {

// The categories feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcCategories)

}  // namespace kelv
