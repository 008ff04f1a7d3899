/*
 * Defines the live TV logging category as "kelv.live_tv".
 */
#include "features/live_tv/live_tv_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcLiveTv, "kelv.live_tv")

}  // namespace kelv
