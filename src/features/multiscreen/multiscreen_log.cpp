/*
 * Defines the multiscreen feature's logging category, named kelv.multiscreen.
 */
#include "features/multiscreen/multiscreen_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcMultiscreen, "kelv.multiscreen")

}  // namespace kelv
