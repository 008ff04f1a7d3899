#pragma once

#include "core/utils/text_normalizer.h"
#include "features/search/data/search_index.h"
#include "features/search/domain/search_query.h"
#include "features/search/domain/search_results.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kelv {

// Answers one query from the index and its own read connection: matches come
// from the index in list order, each row is read by rowid and checked again
// against the query (so a stale entry is skipped, never shown), and at most
// `kLimit` of each kind are kept. Channels, movies and series whose name
// starts with the query come first, each group by display name; hidden
// channels and those the filter hides are never found; episodes come as
// stored; programmes are those not yet ended, earliest start first. Channels
// and movies are then de-duplicated by name and stream URL. Used by one
// thread at a time.
class SearchEngine {
 public:
  static constexpr std::size_t kLimit = 30;
  using Cancelled = std::function<bool()>;

  // Owns `db`, a read connection for this engine alone.
  explicit SearchEngine(std::unique_ptr<SQLite::Database> db);
  ~SearchEngine();
  SearchEngine(const SearchEngine&) = delete;
  SearchEngine& operator=(const SearchEngine&) = delete;

  // Re-reads what imports changed since the last call.
  void refresh(std::int64_t nowMs);
  // Throws SearchCancelled once `cancelled` turns true, a database error as it comes.
  [[nodiscard]] SearchResults search(const SearchQuery& query, const SearchFilter& filter, std::int64_t nowMs,
                                     const Cancelled& cancelled = {});

  [[nodiscard]] const SearchIndex& index() const noexcept { return index_; }

  // The first element for each distinct normalised key, in order.
  template <class T, class Key>
  [[nodiscard]] static std::vector<T> dedupeBy(std::vector<T> items, Key key);

 private:
  std::vector<Channel> channels(const SearchQuery& query, const SearchFilter& filter,
                                const Cancelled& cancelled);
  template <class T>
  std::vector<T> titled(const SearchQuery& query, NameList CatalogueSegment::*list, SQLite::Statement& fetch,
                        const Cancelled& cancelled);
  std::vector<Episode> episodes(const SearchQuery& query, const Cancelled& cancelled);
  // Fills the programmes and their channels of `out`.
  void programmes(const SearchQuery& query, const SearchFilter& filter, std::int64_t nowMs,
                  const Cancelled& cancelled, SearchResults& out);
  // The channel a guide's `tvgId` plays on; locked when the filter hides any
  // channel of that id.
  struct GuideChannel {
    bool locked = false;
    std::optional<Channel> channel;
  };
  GuideChannel guideChannel(const std::string& playlistId, const std::string& tvgId,
                            const SearchFilter& filter);
  std::map<std::string, std::string> seriesTitles(const std::vector<Episode>& episodes);
  SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& slot, const char* sql);

  std::unique_ptr<SQLite::Database> db_;
  SearchIndex index_;
  std::unique_ptr<SQLite::Statement> channel_;
  std::unique_ptr<SQLite::Statement> movie_;
  std::unique_ptr<SQLite::Statement> series_;
  std::unique_ptr<SQLite::Statement> episode_;
  std::unique_ptr<SQLite::Statement> programme_;
  std::unique_ptr<SQLite::Statement> guideChannels_;
  std::unique_ptr<SQLite::Statement> seriesTitle_;
};

template <class T, class Key>
std::vector<T> SearchEngine::dedupeBy(std::vector<T> items, Key key) {
  std::unordered_set<std::string> seen;
  std::vector<T> out;
  out.reserve(items.size());
  for (T& item : items) {
    if (seen.insert(TextNormalizer::normalize(key(item))).second) out.push_back(std::move(item));
  }
  return out;
}

}  // namespace kelv
