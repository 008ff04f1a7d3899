#pragma once

#include <QLoggingCategory>

namespace kelv {

// Logging categories of the data module (see LogTag): playlist and guide imports, the secret store and the
// rest.
Q_DECLARE_LOGGING_CATEGORY(lcData)
Q_DECLARE_LOGGING_CATEGORY(lcImport)
Q_DECLARE_LOGGING_CATEGORY(lcEpg)
Q_DECLARE_LOGGING_CATEGORY(lcSecrets)

}  // namespace kelv
