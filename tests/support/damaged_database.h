#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace kelv::test {

// Overwrites one leaf page of `table` in the closed database file at `path`
// with random bytes (the same every run), as a failing disk would, and
// returns false when SQLite's integrity check does not see it.
[[nodiscard]] bool damageTablePage(const QString& path, const std::string& table);

// An M3U playlist of one channel and 60 shows of one episode each, so that
// the series table spans several pages; streams are `base` + "/series/<n>.mp4".
[[nodiscard]] QByteArray manyShowsPlaylist(const QByteArray& base);

}  // namespace kelv::test
