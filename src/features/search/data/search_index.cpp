#include "features/search/data/search_index.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace kelv {

namespace {

// Reads stay consistent across the statements of one refresh.
class ReadTransaction {
 public:
  explicit ReadTransaction(SQLite::Database& db) : db_(db) { db_.exec("BEGIN"); }
  ~ReadTransaction() {
    try {
      db_.exec("COMMIT");
    } catch (...) {
      // A read transaction has nothing to lose.
    }
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  SQLite::Database& db_;
};

std::string_view columnText(SQLite::Statement& s, int index) {
  const char* text = static_cast<const char*>(s.getColumn(index).getText());
  return std::string_view(text, static_cast<std::size_t>(s.getColumn(index).getBytes()));
}

}  // namespace

void SearchIndex::refresh(SQLite::Database& db, std::int64_t nowMs) {
  const ReadTransaction read(db);
  refreshCatalogue(db);
  refreshGuides(db, nowMs);
}

void SearchIndex::refreshCatalogue(SQLite::Database& db) {
  std::map<std::string, std::optional<std::int64_t>> stamps;
  {
    SQLite::Statement s(db, "SELECT id, last_updated FROM playlists");
    while (s.executeStep()) {
      stamps[s.getColumn(0).getString()] =
          s.getColumn(1).isNull() ? std::nullopt : std::optional<std::int64_t>(s.getColumn(1).getInt64());
    }
  }
  std::erase_if(catalogue_, [&stamps](const auto& entry) { return !stamps.count(entry.first); });
  bool rebuilt = false;
  for (const auto& [id, stamp] : stamps) {
    auto found = catalogue_.find(id);
    if (found != catalogue_.end() && found->second.stamp == stamp) continue;
    CatalogueSegment segment;
    segment.stamp = stamp;
    readNames(db, "SELECT rowid, norm_name FROM channels WHERE playlist_id = ? ORDER BY name, rowid", id,
              segment.channels);
    readNames(db, "SELECT rowid, norm_title FROM vod_items WHERE playlist_id = ? ORDER BY title, rowid", id,
              segment.movies);
    readNames(db, "SELECT rowid, norm_title FROM series WHERE playlist_id = ? ORDER BY title, rowid", id,
              segment.series);
    readEpisodes(db, id, segment.episodes);
    catalogue_[id] = std::move(segment);
    rebuilt = true;
  }
  const std::int64_t mark = db.execAndGet("SELECT COALESCE(MAX(rowid), 0) FROM episodes").getInt64();
  if (mark != episodesMark_ && !rebuilt && episodesMark_ >= 0) {
    for (auto& [id, segment] : catalogue_) {
      segment.episodes = NameList{};
      readEpisodes(db, id, segment.episodes);
    }
  }
  episodesMark_ = mark;
}

void SearchIndex::refreshGuides(SQLite::Database& db, std::int64_t nowMs) {
  std::map<std::string, std::int64_t> stamps;
  {
    SQLite::Statement s(db,
                        "SELECT playlist_id, last_updated FROM epg_meta "
                        "WHERE playlist_id IN (SELECT id FROM playlists)");
    while (s.executeStep()) stamps[s.getColumn(0).getString()] = s.getColumn(1).getInt64();
  }
  std::erase_if(guides_, [&stamps](const auto& entry) { return !stamps.count(entry.first); });
  for (const auto& [id, stamp] : stamps) {
    auto found = guides_.find(id);
    if (found != guides_.end() && found->second.stamp == stamp) continue;
    GuideSegment segment = readGuide(db, id, nowMs);
    segment.stamp = stamp;
    guides_[id] = std::move(segment);
  }
}

void SearchIndex::readNames(SQLite::Database& db, const char* sql, const std::string& playlistId,
                            NameList& out) {
  SQLite::Statement s(db, sql);
  s.bind(1, playlistId);
  while (s.executeStep()) out.add(columnText(s, 1), s.getColumn(0).getInt64());
  out.shrink();
}

void SearchIndex::readEpisodes(SQLite::Database& db, const std::string& playlistId, NameList& out) {
  readNames(db, "SELECT rowid, norm_title FROM episodes WHERE playlist_id = ? ORDER BY rowid", playlistId,
            out);
}

GuideSegment SearchIndex::readGuide(SQLite::Database& db, const std::string& playlistId, std::int64_t nowMs) {
  GuideSegment segment;
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> ends;
  std::vector<std::int64_t> rowids;
  std::vector<std::uint32_t> titles;
  std::unordered_map<std::string, std::uint32_t> titleIds;
  // Programmes that have ended can never be found again.
  SQLite::Statement s(db,
                      "SELECT rowid, norm_title, start_utc, end_utc FROM epg_programs "
                      "WHERE playlist_id = ? AND end_utc > ?");
  s.bind(1, playlistId);
  s.bind(2, nowMs);
  std::string key;
  while (s.executeStep()) {
    key.assign(columnText(s, 1));
    auto [it, added] = titleIds.try_emplace(key, static_cast<std::uint32_t>(titleIds.size()));
    if (added) segment.titles.add(key, 0);
    rowids.push_back(s.getColumn(0).getInt64());
    starts.push_back(s.getColumn(2).getInt64());
    ends.push_back(s.getColumn(3).getInt64());
    titles.push_back(it->second);
  }
  segment.titles.shrink();
  std::vector<std::uint32_t> order(rowids.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return starts[a] != starts[b] ? starts[a] < starts[b] : rowids[a] < rowids[b];
  });
  segment.starts.reserve(order.size());
  segment.ends.reserve(order.size());
  segment.rowids.reserve(order.size());
  segment.titleOf.reserve(order.size());
  for (const std::uint32_t i : order) {
    segment.starts.push_back(starts[i]);
    segment.ends.push_back(ends[i]);
    segment.rowids.push_back(rowids[i]);
    segment.titleOf.push_back(titles[i]);
  }
  return segment;
}

std::size_t SearchIndex::bytes() const noexcept {
  std::size_t total = 0;
  for (const auto& [id, s] : catalogue_) {
    total += s.channels.bytes() + s.movies.bytes() + s.series.bytes() + s.episodes.bytes();
  }
  for (const auto& [id, g] : guides_) {
    total += g.titles.bytes() + (g.starts.capacity() + g.ends.capacity() + g.rowids.capacity()) * 8 +
             g.titleOf.capacity() * 4;
  }
  return total;
}

}  // namespace kelv
