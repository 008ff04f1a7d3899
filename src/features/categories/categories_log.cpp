/*
 * Defines the categories feature's logging category as "kelv.categories".
 */
#include "features/categories/categories_log.h"

namespace kelv {

Q_LOGGING_CATEGORY(lcCategories, "kelv.categories")

}  // namespace kelv
