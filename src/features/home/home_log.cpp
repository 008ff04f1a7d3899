/*
 * Defines the home feature's logging category, named kelv.home.
 */
#include "features/home/home_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcHome, "kelv.home")

}  // namespace kelv
