/*
 * Defines the shared module's logging category, named kelv.shared.
 */
#include "shared/shared_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcShared, "kelv.shared")

}  // namespace kelv
