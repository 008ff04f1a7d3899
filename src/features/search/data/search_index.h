#pragma once

#include "features/search/data/name_list.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// What one playlist's catalogue contributes: names in the orders the search
// lists them (channels, movies and series by display name, episodes as
// stored).
struct CatalogueSegment {
  std::optional<std::int64_t> stamp;
  NameList channels;
  NameList movies;
  NameList series;
  NameList episodes;
};

// One playlist's guide: its distinct titles, and the programmes that had not
// ended when it was read, by start.
struct GuideSegment {
  std::int64_t stamp = 0;
  NameList titles;
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> ends;
  std::vector<std::int64_t> rowids;
  std::vector<std::uint32_t> titleOf;
};

// The in-memory search index over the normalised names the imports store. It
// is read from the database, one segment per playlist, and a segment is read
// again when the import stamp of its playlist moves (a catalogue import sets
// `playlists.last_updated`, a guide import `epg_meta.last_updated`, both in
// the import's own transaction). A deleted playlist's segments go. Used by
// one thread at a time.
class SearchIndex {
 public:
  // Brings every segment up to date; `nowMs` bounds which programmes are kept.
  void refresh(SQLite::Database& db, std::int64_t nowMs);

  [[nodiscard]] const std::map<std::string, CatalogueSegment>& catalogue() const noexcept {
    return catalogue_;
  }
  [[nodiscard]] const std::map<std::string, GuideSegment>& guides() const noexcept { return guides_; }
  [[nodiscard]] std::size_t bytes() const noexcept;

 private:
  // Where one list's names come from; fixed names only.
  struct NameSource {
    const char* table;
    const char* column;
    const char* order;
  };
  static constexpr NameSource kChannels{"channels", "norm_name", "name, rowid"};
  static constexpr NameSource kMovies{"vod_items", "norm_title", "title, rowid"};
  static constexpr NameSource kSeries{"series", "norm_title", "title, rowid"};
  static constexpr NameSource kEpisodes{"episodes", "norm_title", "rowid"};

  // Both say whether a segment was read again.
  bool refreshCatalogue(SQLite::Database& db);
  bool refreshGuides(SQLite::Database& db, std::int64_t nowMs);
  static void readNames(SQLite::Database& db, const NameSource& source, const std::string& playlistId,
                        NameList& out);
  static void readEpisodes(SQLite::Database& db, const std::string& playlistId, NameList& out);
  static void readGuide(SQLite::Database& db, const std::string& playlistId, std::int64_t nowMs,
                        GuideSegment& segment);

  std::map<std::string, CatalogueSegment> catalogue_;
  std::map<std::string, GuideSegment> guides_;
  // Opening a panel series stores its episodes without touching the stamp:
  // the highest episode rowid tells that episodes came.
  std::int64_t episodesMark_ = -1;
};

}  // namespace kelv
