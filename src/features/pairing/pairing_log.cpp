/*
 * Defines the pairing feature's logging category under the name "kelv.pairing".
 */
#include "features/pairing/pairing_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcPairing, "kelv.pairing")

}  // namespace kelv
