/*
 * Breaks SQLite database files on purpose for tests, and builds M3U playlists large enough that
 * their tables span several pages. leavesOf reads SQLite's page statistics for a table's leaf
 * pages. damageTablePage picks one of those pages and hands it to overwrite, which rewrites whole
 * pages with plain file writes beside SQLite, not through it. damageTablePage then asks SQLite's
 * integrity check whether it notices the damage.
 */
#include "support/damaged_database.h"

#include <QFile>
#include <QRandomGenerator>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <vector>

namespace kelv::test {

namespace {

std::int64_t pageSizeOf(const QString& path) {
  SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
  return db.execAndGet("PRAGMA page_size").getInt64();
}

// Pages are numbered from 1, so page p starts at (p - 1) * pageSize: page 3 of a file with
// 4096-byte pages is written at 8192. The fixed seed gives the same noise bytes on every run; with
// Damage::zeros the buffer keeps the zeros it was filled with. Returns false at the first failed
// seek or short write, leaving any earlier pages already overwritten.
bool overwrite(const QString& path, const std::vector<std::int64_t>& pages, Damage damage) {
  const std::int64_t pageSize = pageSizeOf(path);
  QByteArray noise(static_cast<qsizetype>(pageSize), '\0');
  QRandomGenerator random(38);
  if (damage == Damage::noise) {
    for (char& byte : noise) byte = static_cast<char>(random.bounded(256));
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  for (const std::int64_t page : pages) {
    if (!file.seek((page - 1) * pageSize) || file.write(noise) != noise.size()) return false;
  }
  return true;
}

}  // namespace

std::vector<Leaf> leavesOf(const QString& path, const std::string& table) {
  std::vector<Leaf> leaves;
  SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
  // A page's path names its place in the tree: in that order, the keys ascend.
  SQLite::Statement pages(
      db, "SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path");
  pages.bind(1, table);
  while (pages.executeStep())
    leaves.push_back({pages.getColumn(0).getInt64(), pages.getColumn(1).getInt64()});
  return leaves;
}

bool damagePages(const QString& path, const std::vector<std::int64_t>& pages) {
  return overwrite(path, pages, Damage::noise);
}

bool damageTablePage(const QString& path, const std::string& table, Damage damage, std::int64_t* cells) {
  std::vector<Leaf> leaves = leavesOf(path, table);
  if (leaves.empty()) return false;
  // Leaves are sorted by page number rather than key order, and the one at size / 2 is taken: with
  // five leaves, the third lowest page number.
  std::sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) { return a.page < b.page; });
  const Leaf& damaged = leaves[leaves.size() / 2];
  if (cells) *cells = damaged.cells;
  if (!overwrite(path, {damaged.page}, damage)) return false;
  // True when the first row of integrity_check is anything but "ok", or when opening or checking
  // throws.
  try {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA integrity_check").getString() != "ok";
  } catch (const SQLite::Exception&) {
    return true;  // the check itself stops at the damage
  }
}

QByteArray manyShowsPlaylist(const QByteArray& base) {
  QByteArray m3u = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",News\n" + base + "/live/news.ts\n";
  for (int i = 0; i < 60; ++i) {
    m3u += "#EXTINF:-1 group-title=\"Shows\",Show number " + QByteArray::number(i) +
           " with a long enough name S01E01\n" + base + "/series/" + QByteArray::number(i) + ".mp4\n";
  }
  return m3u;
}

QByteArray mixedPlaylist(const QByteArray& base, int added) {
  QByteArray m3u = "#EXTM3U\n";
  // i runs from -added to 29, so added = 2 gives new2, new1, then 0 to 29: 32 of each kind, with
  // the new ones first.
  for (int i = -added; i < 30; ++i) {
    const QByteArray n = i < 0 ? "new" + QByteArray::number(-i) : QByteArray::number(i);
    m3u += "#EXTINF:-1 group-title=\"News\",Channel number " + n + " with a long enough name\n" + base +
           "/live/" + n + ".ts\n#EXTINF:-1 group-title=\"Movies\",Film number " + n +
           " with a long enough title\n" + base + "/movie/" + n +
           ".mp4\n#EXTINF:-1 group-title=\"Shows\",Show number " + n + " with a long enough name S01E01\n" +
           base + "/series/" + n + ".mp4\n";
  }
  return m3u;
}

}  // namespace kelv::test
