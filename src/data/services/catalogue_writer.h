#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/vod.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelv {

// The tables an import counts; names come only from here.
enum class CatalogueTable { channels, vodItems, series };

// Replaces one playlist's catalogue on the writer connection. Every member
// runs inside the caller's transaction and holds no waits. Rows are written
// with plain INSERTs: callers hand over each id once (the later duplicate
// already chosen in memory), because INSERT OR REPLACE with foreign keys on
// writes a statement journal per row and is several times slower.
class CatalogueWriter {
 public:
  CatalogueWriter(SQLite::Database& conn, std::string playlistId);
  ~CatalogueWriter();
  CatalogueWriter(const CatalogueWriter&) = delete;
  CatalogueWriter& operator=(const CatalogueWriter&) = delete;

  // Deletes the playlist's channels, movies, series (with seasons and
  // episodes) and categories; remembers the user's hidden and pinned flags so
  // that channels keeping their id keep them.
  void clearPlaylistContent();

  void insertCategory(const std::string& id, const std::string& name, CategoryKind kind, std::int64_t sortIndex);
  void insertChannel(const Channel& channel, const std::string& normName);
  void insertVod(const VodItem& item, const std::string& normTitle);
  void insertSeries(const Series& series, const std::string& normTitle);
  void insertSeason(const Season& season);
  void insertEpisode(const Episode& episode, const std::string& normTitle);

  // Counts, update time and health "online"; a guide URL fills only an empty one.
  void updatePlaylistCounts(std::int64_t live, std::int64_t vod, std::int64_t series,
                            const std::optional<std::string>& epgUrl);
  [[nodiscard]] std::int64_t count(CatalogueTable table);

  [[nodiscard]] const std::string& playlistId() const noexcept { return playlistId_; }

 private:
  struct Flags {
    bool hidden = false;
    bool pinned = false;
  };

  SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& slot, const char* sql);

  SQLite::Database& conn_;
  std::string playlistId_;
  std::unordered_map<std::string, Flags> keptFlags_;
  std::unique_ptr<SQLite::Statement> category_;
  std::unique_ptr<SQLite::Statement> channel_;
  std::unique_ptr<SQLite::Statement> vod_;
  std::unique_ptr<SQLite::Statement> series_;
  std::unique_ptr<SQLite::Statement> season_;
  std::unique_ptr<SQLite::Statement> episode_;
};

}  // namespace kelv
