/*
 * Defines the favorites logging category under the name kelv.favorites.
 */
#include "features/favorites/favorites_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcFavorites, "kelv.favorites")

}  // namespace kelv
