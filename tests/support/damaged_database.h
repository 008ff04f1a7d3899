#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelv::test {

// What a failing disk leaves on a page: random bytes (the same every run), or zeros.
enum class Damage { noise, zeros };

// Overwrites one leaf page of `table` in the closed database file at `path`,
// the middle one of several, and returns false when SQLite's integrity check
// does not see it. With `cells`, sets it to the rows that page held.
[[nodiscard]] bool damageTablePage(const QString& path, const std::string& table,
                                   Damage damage = Damage::noise, std::int64_t* cells = nullptr);

// The leaf pages of `table` in key order, with the cells each holds, as
// SQLite's own page statistics count them.
struct Leaf {
  std::int64_t page = 0;
  std::int64_t cells = 0;
};
[[nodiscard]] std::vector<Leaf> leavesOf(const QString& path, const std::string& table);

// Overwrites the pages numbered `pages` of the closed database file at
// `path` with noise; false when one cannot be written.
[[nodiscard]] bool damagePages(const QString& path, const std::vector<std::int64_t>& pages);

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
