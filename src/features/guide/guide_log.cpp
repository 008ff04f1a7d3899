/*
 * Defines the guide feature's logging category, named kelv.guide.
 */
#include "features/guide/guide_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcGuide, "kelv.guide")

}  // namespace kelv
