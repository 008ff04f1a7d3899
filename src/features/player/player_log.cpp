/*
 * Defines the player feature's logging category under the name kelv.player.
 */
#include "features/player/player_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcPlayer, "kelv.player")

}  // namespace kelv
