#pragma once

#include "domain/repositories/vod_repository.h"

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

namespace kelv {

enum class VodTable { movies, series };

// The ids of one library page in order. Each statement walks an index in
// order or sorts a small set: an OFFSET over these orders reads and sorts
// every row before the page, and catalogues where every item has the same
// added time (one import) make the tie-breaking title sort cover them all.
[[nodiscard]] std::vector<std::string> vodPageIds(SQLite::Database& db, VodTable table,
                                                  const VodPageQuery& query);

}  // namespace kelv
