#include "support/damaged_database.h"

#include <QFile>
#include <QRandomGenerator>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <vector>

namespace kelv::test {

bool damageTablePage(const QString& path, const std::string& table, Damage damage) {
  std::vector<std::int64_t> leaves;
  std::int64_t pageSize = 0;
  {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    pageSize = db.execAndGet("PRAGMA page_size").getInt64();
    SQLite::Statement pages(db,
                            "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno");
    pages.bind(1, table);
    while (pages.executeStep()) leaves.push_back(pages.getColumn(0).getInt64());
  }
  if (leaves.empty()) return false;
  QByteArray noise(static_cast<qsizetype>(pageSize), '\0');
  QRandomGenerator random(38);
  if (damage == Damage::noise) {
    for (char& byte : noise) byte = static_cast<char>(random.bounded(256));
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  file.seek((leaves[leaves.size() / 2] - 1) * pageSize);
  file.write(noise);
  file.close();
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
