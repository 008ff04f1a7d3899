/*
 * Defines the lcSearch logging category under the name kelv.search.
 */
#include "features/search/search_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcSearch, "kelv.search")

}  // namespace kelv
