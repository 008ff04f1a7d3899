/*
 * Finds a playlist file among the launch arguments and turns it into the location of the
 * add-playlist page.
 */
#include "routing/launch_file.h"

#include "routing/route_table.h"

namespace kelv {

std::optional<QString> findLaunchFile(const QStringList& arguments,
                                      const std::function<bool(const QString&)>& fileExists) {
  for (const QString& argument : arguments) {
    const QString lower = argument.toLower();
    // The suffix test runs on a lower-cased copy first, so fileExists is only consulted for
    // playlist-like arguments.
    if (!lower.endsWith(QStringLiteral(".m3u")) && !lower.endsWith(QStringLiteral(".m3u8"))) continue;
    if (fileExists(argument)) return argument;
  }
  return std::nullopt;
}

QString launchFileLocation(const QString& path) {
  return RouteTable::withQuery(QStringLiteral("/playlists/add"), {{QStringLiteral("file"), path}});
}

}  // namespace kelv
