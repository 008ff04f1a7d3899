#pragma once

#include <SQLiteCpp/Database.h>

#include <string>
#include <string_view>
#include <vector>

// The panel series whose episodes a repair of the episodes table could not
// read, kept as one row of the settings table per playlist
// ("lost_episodes.<id>": a JSON array of series ids) until a refresh of that
// playlist has fetched them again. A panel's episodes come only with their
// series, which a refresh does not ask for, and Continue Watching names them.
namespace kelv::LostEpisodes {

inline constexpr std::string_view kKeyPrefix = "lost_episodes.";

[[nodiscard]] std::string key(const std::string& playlistId);

// Inside the write job that made the episodes table again on `conn` from the
// rows `source` could read: notes the panel series of which the old table's
// index names more episodes than the new table holds (those of a series
// that was lost too among them). The index is read alone; where it is
// damaged too, nothing is noted.
void note(SQLite::Database& source, SQLite::Database& conn);

// The noted series of the playlist that it still has.
[[nodiscard]] std::vector<std::string> read(SQLite::Database& conn, const std::string& playlistId);

// Inside a write job: keeps `seriesIds`, or removes the row when there are none.
void store(SQLite::Database& conn, const std::string& playlistId, const std::vector<std::string>& seriesIds);

}  // namespace kelv::LostEpisodes
