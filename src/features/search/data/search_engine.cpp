/*
 * Runs a query over an in-memory name index for each catalogue segment and guide. Each candidate
 * row is then loaded from SQLite by rowid and checked again against its stored normalised name.
 * Channels, movies and series put entries that start with the query first, then order by name and
 * rowid. They keep at most kLimit rows per segment and kLimit in total. Episodes end in rowid
 * order and programmes in start order. Prepared statements are built on first use and reset when
 * search returns, and the cancel callback is checked between kinds and polled inside scans.
 */
#include "features/search/data/search_engine.h"

#include "core/utils/text_normalizer.h"
#include "data/repositories/row_mappers.h"

#include <algorithm>

namespace kelv {

namespace {

// A row that passed its checks, with what orders it among the other playlists' rows.
template <class T>
struct Ranked {
  bool leads = false;
  std::string name;
  std::int64_t rowid = 0;
  T item;
};

// rowid as the last key makes the order total, so the cut at kLimit keeps the same rows for the
// same data. Example: a leading "beta" sorts before a non-leading "alpha".
template <class T>
void keepFirst(std::vector<Ranked<T>>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Ranked<T>& a, const Ranked<T>& b) {
    if (a.leads != b.leads) return a.leads;
    if (a.name != b.name) return a.name < b.name;
    return a.rowid < b.rowid;
  });
  if (rows.size() > SearchEngine::kLimit) rows.resize(SearchEngine::kLimit);
}

// Positions of the matching entries: those starting with the query, then the others.
std::pair<std::vector<std::size_t>, std::vector<std::size_t>> splitMatches(
    const NameList& list, const SearchQuery& query, const SearchEngine::Cancelled& cancelled) {
  std::pair<std::vector<std::size_t>, std::vector<std::size_t>> out;
  // Entries are visited in list order, so each of the two groups keeps the list's order.
  list.scan(query, cancelled, [&](std::size_t i) {
    (query.leads(list.text(i)) ? out.first : out.second).push_back(i);
    return true;
  });
  return out;
}

// One prepared statement per table is reused by resetting and rebinding it. When this returns
// false, no row has that rowid and the callers skip it.
bool fetch(SQLite::Statement& s, std::int64_t rowid) {
  s.reset();
  s.bind(1, rowid);
  return s.executeStep();
}

void check(const SearchEngine::Cancelled& cancelled) {
  if (cancelled && cancelled()) throw SearchCancelled{};
}

// Used when no cancel callback is given, so the scans can call it without a null check.
const SearchEngine::Cancelled kNever = [] { return false; };

}  // namespace

const SearchResults& SearchResults::empty() {
  static const SearchResults kEmpty;
  return kEmpty;
}

SearchEngine::SearchEngine(std::unique_ptr<SQLite::Database> db) : db_(std::move(db)) {}

SearchEngine::~SearchEngine() = default;

// The SQL is prepared once per slot. A later call returns the statement already built, whatever
// SQL it is passed.
SQLite::Statement& SearchEngine::statement(std::unique_ptr<SQLite::Statement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<SQLite::Statement>(*db_, sql);
  return *slot;
}

void SearchEngine::refresh(std::int64_t nowMs) { index_.refresh(*db_, nowMs); }

SearchResults SearchEngine::search(const SearchQuery& query, const SearchFilter& filter, std::int64_t nowMs,
                                   const Cancelled& cancelled) {
  // An unsearchable query returns a copy of the shared empty result.
  if (!query.searchable()) return SearchResults::empty();
  const Cancelled& stop = cancelled ? cancelled : kNever;
  // A statement left on a row holds a read transaction, which would keep the
  // imports' write-ahead log from being checkpointed until the next search.
  struct ResetAll {
    SearchEngine& engine;
    // tryReset does not throw, so this is fit for a destructor. It also runs when a search ends by
    // an exception such as SearchCancelled.
    ~ResetAll() {
      for (auto* slot : {&engine.channel_, &engine.movie_, &engine.series_, &engine.episode_,
                         &engine.programme_, &engine.guideChannels_, &engine.seriesTitle_}) {
        if (*slot) (void)(*slot)->tryReset();
      }
    }
  } resetAll{*this};
  SearchResults out;
  // Only channels and programmes are passed the filter; movies, series and episodes are not
  // filtered in this function.
  out.channels = channels(query, filter, stop);
  check(stop);
  out.movies = titled<VodItem>(query, &CatalogueSegment::movies,
                               statement(movie_, "SELECT * FROM vod_items WHERE rowid = ?"), stop);
  check(stop);
  out.series = titled<Series>(query, &CatalogueSegment::series,
                              statement(series_, "SELECT * FROM series WHERE rowid = ?"), stop);
  check(stop);
  out.episodes = episodes(query, stop);
  check(stop);
  programmes(query, filter, nowMs, stop, out);
  // Series titles are looked up only for the episodes left after the cut.
  out.episodeSeriesTitles = seriesTitles(out.episodes);
  // After the limit, as the lists were cut: a list can hold fewer than the
  // limit although more rows match.
  out.channels =
      dedupeBy(std::move(out.channels), [](const Channel& c) { return c.name + "|" + c.streamUrl; });
  out.movies = dedupeBy(std::move(out.movies), [](const VodItem& m) { return m.title + "|" + m.streamUrl; });
  return out;
}

std::vector<Channel> SearchEngine::channels(const SearchQuery& query, const SearchFilter& filter,
                                            const Cancelled& cancelled) {
  auto& fetchRow = statement(channel_, "SELECT * FROM channels WHERE rowid = ?");
  std::vector<Ranked<Channel>> found;
  for (const auto& [id, segment] : index_.catalogue()) {
    const auto [leading, others] = splitMatches(segment.channels, query, cancelled);
    std::size_t kept = 0;
    for (const auto* group : {&leading, &others}) {
      // kept counts only rows that pass the row checks. Each segment yields up to kLimit
      // survivors, with the leading matches tried first.
      for (std::size_t i = 0; i < group->size() && kept < kLimit; ++i) {
        const std::int64_t rowid = segment.channels.rowid((*group)[i]);
        if (!fetch(fetchRow, rowid)) continue;
        const std::string norm = fetchRow.getColumn("norm_name").getString();
        // The row's own norm_name decides, not the indexed text, and channels marked hidden are
        // skipped.
        if (!query.matches(norm) || fetchRow.getColumn("hidden").getInt64() != 0) continue;
        Channel channel = RowMappers::channel(fetchRow);
        if (filter.hides(channel)) continue;
        ++kept;
        // leads comes from the normalised name, while the ordering by name uses the display name.
        found.push_back({query.leads(norm), channel.name, rowid, std::move(channel)});
      }
    }
  }
  // Rows from all segments are merged here and cut to kLimit after sorting.
  keepFirst(found);
  std::vector<Channel> out;
  out.reserve(found.size());
  for (auto& row : found) out.push_back(std::move(row.item));
  return out;
}

template <class T>
std::vector<T> SearchEngine::titled(const SearchQuery& query, NameList CatalogueSegment::*list,
                                    SQLite::Statement& fetchRow, const Cancelled& cancelled) {
  std::vector<Ranked<T>> found;
  for (const auto& [id, segment] : index_.catalogue()) {
    // list is a pointer to member, so one function serves both movies and series.
    const NameList& names = segment.*list;
    const auto [leading, others] = splitMatches(names, query, cancelled);
    std::size_t kept = 0;
    for (const auto* group : {&leading, &others}) {
      for (std::size_t i = 0; i < group->size() && kept < kLimit; ++i) {
        const std::int64_t rowid = names.rowid((*group)[i]);
        if (!fetch(fetchRow, rowid)) continue;
        const std::string norm = fetchRow.getColumn("norm_title").getString();
        if (!query.matches(norm)) continue;
        T item;
        // The mapper is chosen at compile time; any T other than VodItem is mapped as a series.
        if constexpr (std::is_same_v<T, VodItem>) {
          item = RowMappers::vod(fetchRow);
        } else {
          item = RowMappers::series(fetchRow);
        }
        ++kept;
        // The title is copied before item is moved, because both go into the same initializer.
        std::string title = item.title;
        found.push_back({query.leads(norm), std::move(title), rowid, std::move(item)});
      }
    }
  }
  keepFirst(found);
  std::vector<T> out;
  out.reserve(found.size());
  for (auto& row : found) out.push_back(std::move(row.item));
  return out;
}

std::vector<Episode> SearchEngine::episodes(const SearchQuery& query, const Cancelled& cancelled) {
  auto& fetchRow = statement(episode_, "SELECT * FROM episodes WHERE rowid = ?");
  std::vector<std::pair<std::int64_t, Episode>> found;
  for (const auto& entry : index_.catalogue()) {
    // Not a structured binding: clang before 16 cannot capture one in the lambda below.
    const CatalogueSegment& segment = entry.second;
    std::size_t kept = 0;
    // Returning false once kLimit rows are kept stops that segment's scan early.
    segment.episodes.scan(query, cancelled, [&](std::size_t i) {
      const std::int64_t rowid = segment.episodes.rowid(i);
      if (fetch(fetchRow, rowid) && query.matches(fetchRow.getColumn("norm_title").getString())) {
        found.emplace_back(rowid, RowMappers::episode(fetchRow));
        ++kept;
      }
      return kept < kLimit;
    });
  }
  // Episodes have no ranking: rows from all segments are merged in rowid order and the first
  // kLimit are kept.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (found.size() > kLimit) found.resize(kLimit);
  std::vector<Episode> out;
  out.reserve(found.size());
  for (auto& [rowid, episode] : found) out.push_back(std::move(episode));
  return out;
}

void SearchEngine::programmes(const SearchQuery& query, const SearchFilter& filter, std::int64_t nowMs,
                              const Cancelled& cancelled, SearchResults& out) {
  auto& fetchRow = statement(programme_, "SELECT * FROM epg_programs WHERE rowid = ?");
  struct Hit {
    std::int64_t start;
    std::int64_t rowid;
    EpgProgram programme;
    std::optional<Channel> channel;
  };
  std::vector<Hit> found;
  for (const auto& [playlistId, guide] : index_.guides()) {
    // One flag per distinct title; titleOf maps each programme to its title, so several programmes
    // can share one flag.
    std::vector<char> wanted(guide.titles.size(), 0);
    bool any = false;
    guide.titles.scan(query, cancelled, [&](std::size_t i) {
      wanted[i] = 1;
      any = true;
      return true;
    });
    // A guide with no matching title is skipped without walking its programmes.
    if (!any) continue;
    std::size_t kept = 0;
    // Programmes are walked in the guide's own order, and cancellation is checked every 4096
    // entries.
    for (std::size_t i = 0; i < guide.starts.size() && kept < kLimit; ++i) {
      if ((i & 4095u) == 0) check(cancelled);
      if (guide.ends[i] <= nowMs || !wanted[guide.titleOf[i]]) continue;
      if (!fetch(fetchRow, guide.rowids[i])) continue;
      // The end time and title are checked again on the stored row; the index only picks the
      // candidate.
      if (fetchRow.getColumn("end_utc").getInt64() <= nowMs ||
          !query.matches(fetchRow.getColumn("norm_title").getString())) {
        continue;
      }
      EpgProgram programme = RowMappers::epgProgram(fetchRow);
      // A programme whose channel the filter hides is dropped. One with no visible channel is kept
      // without a channel.
      GuideChannel carrier = guideChannel(playlistId, programme.channelTvgId, filter);
      if (carrier.locked) continue;
      ++kept;
      found.push_back({guide.starts[i], guide.rowids[i], std::move(programme), std::move(carrier.channel)});
    }
  }
  // Equal start times are ordered by rowid, so the cut at kLimit is repeatable.
  std::sort(found.begin(), found.end(), [](const Hit& a, const Hit& b) {
    return a.start != b.start ? a.start < b.start : a.rowid < b.rowid;
  });
  if (found.size() > kLimit) found.resize(kLimit);
  out.programmes.reserve(found.size());
  out.programmeChannels.reserve(found.size());
  // programmeChannels stays aligned by index with programmes.
  for (auto& hit : found) {
    out.programmes.push_back(std::move(hit.programme));
    out.programmeChannels.push_back(std::move(hit.channel));
  }
}

SearchEngine::GuideChannel SearchEngine::guideChannel(const std::string& playlistId, const std::string& tvgId,
                                                      const SearchFilter& filter) {
  auto& s = statement(guideChannels_, "SELECT * FROM channels WHERE tvg_id = ? AND playlist_id = ?");
  s.reset();
  s.bind(1, tvgId);
  s.bind(2, playlistId);
  GuideChannel out;
  // Every channel sharing the tvg id is checked. If the filter hides any one, the programme counts
  // as locked; otherwise the first channel not marked hidden carries it.
  while (s.executeStep()) {
    Channel channel = RowMappers::channel(s);
    if (filter.hides(channel)) return {true, std::nullopt};
    if (!out.channel && !channel.hidden) out.channel = std::move(channel);
  }
  return out;
}

std::map<std::string, std::string> SearchEngine::seriesTitles(const std::vector<Episode>& episodes) {
  std::map<std::string, std::string> out;
  auto& s = statement(seriesTitle_, "SELECT title FROM series WHERE id = ?");
  for (const Episode& episode : episodes) {
    // Each series id is queried once. A series missing from the table leaves its episodes with no
    // entry in the map.
    if (out.count(episode.seriesId)) continue;
    s.reset();
    s.bind(1, episode.seriesId);
    if (s.executeStep()) out.emplace(episode.seriesId, s.getColumn(0).getString());
  }
  return out;
}

}  // namespace kelv
