#pragma once

#include <QLoggingCategory>

namespace kelv {

// The favorites feature's logging category (see LogTag).
Q_DECLARE_LOGGING_CATEGORY(lcFavorites)

}  // namespace kelv
