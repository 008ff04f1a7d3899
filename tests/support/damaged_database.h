#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace kelv::test {

// What a failing disk leaves on a page: random bytes (the same every run), or zeros.
enum class Damage { noise, zeros };

// Overwrites one leaf page of `table` in the closed database file at `path`,
// the middle one of several, and returns false when SQLite's integrity check
// does not see it.
[[nodiscard]] bool damageTablePage(const QString& path, const std::string& table,
                                   Damage damage = Damage::noise);

// An M3U playlist of one channel and 60 shows of one episode each, so that
// the series table spans several pages; streams are `base` + "/series/<n>.mp4".
[[nodiscard]] QByteArray manyShowsPlaylist(const QByteArray& base);

// An M3U playlist of 30 channels, 30 movies and 30 shows of one episode, so
// that each of their tables spans several pages; streams are `base` +
// "/live/<n>.ts", "/movie/<n>.mp4" and "/series/<n>.mp4". With `added`, that
// many more of each kind come first, as a list that grew at the top (M3U ids
// are running numbers: each id then names another item).
[[nodiscard]] QByteArray mixedPlaylist(const QByteArray& base, int added = 0);

}  // namespace kelv::test
