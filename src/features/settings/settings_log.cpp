/*
 * Defines the settings feature's logging category under the name "kelv.settings".
 */
#include "features/settings/settings_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcSettings, "kelv.settings")

}  // namespace kelv
