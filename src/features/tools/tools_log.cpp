/*
 * Defines the lcTools logging category under the name kelv.tools.
 */
#include "features/tools/tools_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcTools, "kelv.tools")

}  // namespace kelv
