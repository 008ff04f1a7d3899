/*
 * Defines the lcWatchTogether logging category under the name kelv.watch-together.
 */
#include "features/watch_together/watch_together_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcWatchTogether, "kelv.watch-together")

}  // namespace kelv
