/*
 * Keeps an in-memory index of the normalised names the imports store, with one catalogue segment
 * and one guide segment per playlist. refresh opens a read transaction and runs refreshCatalogue,
 * then refreshGuides. Each compares the stamps in the database with those it holds, drops the
 * segments of playlists that are gone, and reads changed ones again through readNames or
 * readGuide. A guide's programmes are read in table order, then sorted by start in place across
 * parallel arrays by permute.
 */
#include "features/search/data/search_index.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kelv {

namespace {

// Reads stay consistent across the statements of one refresh.
class ReadTransaction {
 public:
  explicit ReadTransaction(SQLite::Database& db) : db_(db) { db_.exec("BEGIN"); }
  // Destructors are noexcept by default, so a COMMIT error escaping here would terminate the
  // program.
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

// The view points into SQLite's buffer and holds only until the statement steps again; its length
// comes from getBytes rather than a terminating zero.
std::string_view columnText(SQLite::Statement& s, int index) {
  const char* text = static_cast<const char*>(s.getColumn(index).getText());
  return std::string_view(text, static_cast<std::size_t>(s.getColumn(index).getBytes()));
}

// Puts `order[i]`'s element at i in every array, in place: a copy of the
// arrays would double the build's peak.
template <class... Arrays>
void permute(std::vector<std::uint32_t>& order, Arrays&... arrays) {
  // Follows each cycle of order once: order[j] is set to j as its slot is filled, so later indices
  // of the cycle are skipped and order ends as the identity. With order {2, 0, 1}, i = 0 holds
  // element 0, moves element 2 to slot 0 and element 1 to slot 2, then puts the held element at
  // slot 1.
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    if (order[i] == i) continue;
    auto held = std::make_tuple(arrays[i]...);
    std::uint32_t j = i;
    for (;;) {
      const std::uint32_t from = order[j];
      order[j] = j;
      if (from == i) {
        std::tie(arrays[j]...) = held;
        break;
      }
      ((arrays[j] = arrays[from]), ...);
      j = from;
    }
  }
}

}  // namespace

void SearchIndex::refresh(SQLite::Database& db, std::int64_t nowMs) {
  bool rebuilt = false;
  {
    // Scoped, so the transaction has ended before memory is trimmed.
    const ReadTransaction read(db);
    rebuilt = refreshCatalogue(db);
    // refreshGuides stands before the ||, so it runs even when the catalogue was already rebuilt.
    rebuilt = refreshGuides(db, nowMs) || rebuilt;
  }
#ifdef __GLIBC__
  // A build frees what it read with in pieces the allocator keeps for later
  // (on the worker's own arena, often never reused): hand them back.
  if (rebuilt) malloc_trim(0);
#endif
}

// A NULL last_updated is kept as no stamp, so such a playlist equals its segment's empty stamp and
// is not read again on every call.
bool SearchIndex::refreshCatalogue(SQLite::Database& db) {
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
    // The old segment goes first, so that old and new are never held at once.
    if (found != catalogue_.end()) catalogue_.erase(found);
    CatalogueSegment& segment = catalogue_[id];
    segment.stamp = stamp;
    readNames(db, kChannels, id, segment.channels);
    readNames(db, kMovies, id, segment.movies);
    readNames(db, kSeries, id, segment.series);
    readEpisodes(db, id, segment.episodes);
    rebuilt = true;
  }
  const std::int64_t mark = db.execAndGet("SELECT COALESCE(MAX(rowid), 0) FROM episodes").getInt64();
  // Episodes are all read again only when the highest rowid moved, no segment was read in this
  // call, and a mark was taken before. The first call starts from -1 and only records the mark; an
  // empty table gives 0.
  if (mark != episodesMark_ && !rebuilt && episodesMark_ >= 0) {
    for (auto& [id, segment] : catalogue_) {
      segment.episodes = NameList{};
      readEpisodes(db, id, segment.episodes);
    }
    rebuilt = true;
  }
  episodesMark_ = mark;
  return rebuilt;
}

// Only guides whose playlist still exists count, so a guide left by a deleted playlist is dropped
// below.
bool SearchIndex::refreshGuides(SQLite::Database& db, std::int64_t nowMs) {
  std::map<std::string, std::int64_t> stamps;
  {
    SQLite::Statement s(db,
                        "SELECT playlist_id, last_updated FROM epg_meta "
                        "WHERE playlist_id IN (SELECT id FROM playlists)");
    while (s.executeStep()) stamps[s.getColumn(0).getString()] = s.getColumn(1).getInt64();
  }
  std::erase_if(guides_, [&stamps](const auto& entry) { return !stamps.count(entry.first); });
  bool rebuilt = false;
  for (const auto& [id, stamp] : stamps) {
    auto found = guides_.find(id);
    if (found != guides_.end() && found->second.stamp == stamp) continue;
    if (found != guides_.end()) guides_.erase(found);
    GuideSegment& segment = guides_[id];
    readGuide(db, id, nowMs, segment);
    segment.stamp = stamp;
    rebuilt = true;
  }
  return rebuilt;
}

// Table, column and order are spliced in from the fixed NameSource constants, and only the
// playlist id is bound. LENGTH of the value cast to BLOB counts bytes, not characters.
void SearchIndex::readNames(SQLite::Database& db, const NameSource& source, const std::string& playlistId,
                            NameList& out) {
  {
    // Sized first, so the list is read straight into storage of its final size.
    SQLite::Statement size(db, std::string("SELECT COUNT(*), COALESCE(SUM(LENGTH(CAST(") + source.column +
                                   " AS BLOB))), 0) FROM " + source.table + " WHERE playlist_id = ?");
    size.bind(1, playlistId);
    if (size.executeStep()) {
      out.reserve(static_cast<std::size_t>(size.getColumn(0).getInt64()),
                  static_cast<std::size_t>(size.getColumn(1).getInt64()));
    }
  }
  SQLite::Statement s(db, std::string("SELECT rowid, ") + source.column + " FROM " + source.table +
                              " WHERE playlist_id = ? ORDER BY " + source.order);
  s.bind(1, playlistId);
  while (s.executeStep()) out.add(columnText(s, 1), s.getColumn(0).getInt64());
  // Nothing to do when the sizes read first held, as they do within one transaction.
  out.shrink();
}

void SearchIndex::readEpisodes(SQLite::Database& db, const std::string& playlistId, NameList& out) {
  readNames(db, kEpisodes, playlistId, out);
}

// The count and the read share one WHERE, so the reserve matches the rows read within the
// transaction.
void SearchIndex::readGuide(SQLite::Database& db, const std::string& playlistId, std::int64_t nowMs,
                            GuideSegment& segment) {
  // Programmes that have ended can never be found again.
  const std::string where = " FROM epg_programs WHERE playlist_id = ? AND end_utc > ?";
  {
    SQLite::Statement size(db, "SELECT COUNT(*)" + where);
    size.bind(1, playlistId);
    size.bind(2, nowMs);
    const auto rows = size.executeStep() ? static_cast<std::size_t>(size.getColumn(0).getInt64()) : 0;
    segment.starts.reserve(rows);
    segment.ends.reserve(rows);
    segment.rowids.reserve(rows);
    segment.titleOf.reserve(rows);
  }
  {
    // Gives each distinct title an id in order of first sight, equal to its index in
    // segment.titles because add runs only for a new title. Titles A, B, A give titleOf 0, 1, 0
    // and titles A, B.
    std::unordered_map<std::string, std::uint32_t> titleIds;
    SQLite::Statement s(db, "SELECT rowid, norm_title, start_utc, end_utc" + where);
    s.bind(1, playlistId);
    s.bind(2, nowMs);
    std::string key;
    while (s.executeStep()) {
      // Copied, since the column text is gone after the next step.
      key.assign(columnText(s, 1));
      auto [it, added] = titleIds.try_emplace(key, static_cast<std::uint32_t>(titleIds.size()));
      if (added) segment.titles.add(key, 0);
      segment.rowids.push_back(s.getColumn(0).getInt64());
      segment.starts.push_back(s.getColumn(2).getInt64());
      segment.ends.push_back(s.getColumn(3).getInt64());
      segment.titleOf.push_back(it->second);
    }
  }
  segment.titles.shrink();
  std::vector<std::uint32_t> order(segment.rowids.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto& starts = segment.starts;
  const auto& rowids = segment.rowids;
  // Equal starts fall back to rowid, so the order does not depend on how the rows arrived.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return starts[a] != starts[b] ? starts[a] < starts[b] : rowids[a] < rowids[b];
  });
  // The four arrays move together, so index i still describes one programme. Titles keep their
  // order, since titleOf holds their indices.
  permute(order, segment.starts, segment.ends, segment.rowids, segment.titleOf);
}

// Vectors are counted by capacity, at 8 bytes per int64 and 4 per uint32; the maps' own nodes and
// keys are not counted.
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
