/*
 * Defines the header's logging category under the name kelv.profiles.
 */
#include "features/profiles/profiles_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcProfiles, "kelv.profiles")

}  // namespace kelv
