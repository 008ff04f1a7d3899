#pragma once

#include <QString>

namespace kelv {

// The version of the SQLite library the process runs with.
[[nodiscard]] QString sqliteLibraryVersion();

}  // namespace kelv
