#include "l10n/l10n_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcL10n, "kelv.l10n")

}  // namespace kelv
