#include "features/ads/ads_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcAds, "kelv.ads")

}  // namespace kelv
