/*
 * Reports the version string of the SQLite library linked at run time.
 */
#include "data/datasources/local/sqlite_version.h"

#include <sqlite3.h>

namespace kelv {

QString sqliteLibraryVersion() { return QString::fromLatin1(sqlite3_libversion()); }

}  // namespace kelv
