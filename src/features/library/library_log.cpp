/*
 * Defines the library feature's logging category under the name kelv.library.
 */
#include "features/library/library_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcLibrary, "kelv.library")

}  // namespace kelv
