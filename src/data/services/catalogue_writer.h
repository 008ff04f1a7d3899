#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/playlist.h"
#include "domain/entities/vod.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelv {

// The tables an import counts; names come only from here.
enum class CatalogueTable { channels, vodItems, series };

// How a row goes in. Plain INSERT for an id's first row; REPLACE only for
// the rare later row with an id already written (the later one wins). INSERT
// OR REPLACE for every row would write a statement journal per row with
// foreign keys on, several times slower on a large catalogue.
enum class RowWrite { insert, replace };

// How the user's choices about the items (hidden, pinned, favourites, …)
// survive a re-import: by id where ids are the source's own (panel ids), by
// item where ids are running numbers (M3U).
enum class ChoiceKeeping { byId, byItem };

class ChoiceCarry;

// What a refresh leaves as stored because the list that would replace it
// could not be fetched. Series keep their seasons and episodes.
struct KeptContent {
  bool movies = false;
  bool movieCategories = false;
  bool series = false;
  bool seriesCategories = false;
};

// Replaces one playlist's catalogue on the writer connection. Every member
// runs inside the caller's transaction and holds no waits.
class CatalogueWriter {
 public:
  CatalogueWriter(SQLite::Database& conn, std::string playlistId);
  ~CatalogueWriter();
  CatalogueWriter(const CatalogueWriter&) = delete;
  CatalogueWriter& operator=(const CatalogueWriter&) = delete;

  // Deletes the playlist's channels, movies, series (with seasons and
  // episodes) and categories, but not what `kept` names. By id, channels
  // keeping their id keep the user's hidden and pinned flags, and `finish`
  // puts back the seasons and episodes of the series that are written again;
  // by item, `finish` hands every choice to its item's new row.
  void clearPlaylistContent(ChoiceKeeping keeping = ChoiceKeeping::byId, KeptContent kept = {});
  // After the last row of a clear.
  void finish();

  void insertCategory(const std::string& id, const std::string& name, CategoryKind kind,
                      std::int64_t sortIndex);
  void insertChannel(const Channel& channel, const std::string& normName, RowWrite mode = RowWrite::insert);
  void insertVod(const VodItem& item, const std::string& normTitle, RowWrite mode = RowWrite::insert);
  void insertSeries(const Series& series, const std::string& normTitle, RowWrite mode = RowWrite::insert);
  void insertSeason(const Season& season);
  void insertEpisode(const Episode& episode, const std::string& normTitle);

  // Counts, update time and health "online"; an absent count keeps the
  // stored one (its content was kept); a guide URL fills only an empty one.
  // The playlist counts as fully refreshed until `markNotUpdated`.
  void updatePlaylistCounts(std::int64_t live, std::optional<std::int64_t> vod,
                            std::optional<std::int64_t> series, const std::optional<std::string>& epgUrl);
  // The lists this refresh could not fetch, for the user to see.
  void markNotUpdated(const std::vector<OptionalPanelList>& lists);
  [[nodiscard]] std::int64_t count(CatalogueTable table);

  [[nodiscard]] const std::string& playlistId() const noexcept { return playlistId_; }

 private:
  struct Flags {
    bool hidden = false;
    bool pinned = false;
  };

  SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& slot, const char* sql);
  // The statement for `mode`: "INSERT" or "INSERT OR REPLACE" before `rest`.
  SQLite::Statement& statement(std::unique_ptr<SQLite::Statement> (&variants)[2], RowWrite mode,
                               const char* rest);

  SQLite::Database& conn_;
  std::string playlistId_;
  // The user's tables found damaged: neither read nor written, since a write
  // transaction that meets a damaged page can write nothing more.
  std::unordered_set<std::string> unreadable_;
  std::unordered_map<std::string, Flags> keptFlags_;
  bool episodesAside_ = false;
  std::unique_ptr<ChoiceCarry> carry_;
  std::unique_ptr<SQLite::Statement> category_;
  std::unique_ptr<SQLite::Statement> channel_[2];
  std::unique_ptr<SQLite::Statement> vod_[2];
  std::unique_ptr<SQLite::Statement> series_[2];
  std::unique_ptr<SQLite::Statement> season_;
  std::unique_ptr<SQLite::Statement> episode_;
};

}  // namespace kelv
