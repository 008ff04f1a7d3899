/*
 * Defines the data module's logging categories, each under its own kelv-prefixed name.
 */
#include "data/data_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcData, "kelv.data")
Q_LOGGING_CATEGORY(lcImport, "kelv.import")
Q_LOGGING_CATEGORY(lcEpg, "kelv.epg")
Q_LOGGING_CATEGORY(lcSecrets, "kelv.secrets")

}  // namespace kelv
