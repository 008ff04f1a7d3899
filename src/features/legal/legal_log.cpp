/*
 * Defines the legal feature's logging category, named kelv.legal.
 */
#include "features/legal/legal_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcLegal, "kelv.legal")

}  // namespace kelv
