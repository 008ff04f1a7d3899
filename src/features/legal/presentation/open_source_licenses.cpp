/*
 * Lists the app's third-party libraries as maps for the licences page. A version is filled in only
 * where the build or the runtime reports one.
 */
#include "features/legal/presentation/open_source_licenses.h"

#include "build_settings.h"
#include "data/datasources/local/sqlite_version.h"

#include <QtGlobal>

namespace kelv {

QVariantList OpenSourceLicenses::entries() {
  struct Entry {
    const char* name;
    const char* license;
    QString version;
  };
  // Qt's version comes from qVersion at run time, libmpv's from a build setting and SQLite's from
  // the linked library; the other versions stay empty QStrings.
  const Entry list[] = {
      {"Qt", "LGPL-3.0-only", QString::fromLatin1(qVersion())},
      {"libmpv", "LGPL-2.1-or-later", QString::fromLatin1(build::kMpvApiVersion)},
      {"SQLite", "Public domain", sqliteLibraryVersion()},
      {"SQLiteCpp", "MIT", {}},
      {"QCoro", "MIT", {}},
      {"nlohmann/json", "MIT", {}},
      {"simdjson", "Apache-2.0", {}},
      {"Expat", "MIT", {}},
      {"QtKeychain", "BSD-3-Clause", {}},
      {"libqrencode", "LGPL-2.1-or-later", {}},
      {"ICU", "Unicode-3.0", {}},
      {"Material Icons", "Apache-2.0", {}},
  };
  // Each entry becomes a map with "name", "license" and "version" keys, kept in the order of the
  // table above.
  QVariantList result;
  for (const Entry& e : list) {
    result.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(e.name)},
                              {QStringLiteral("license"), QString::fromLatin1(e.license)},
                              {QStringLiteral("version"), e.version}});
  }
  return result;
}

}  // namespace kelv
