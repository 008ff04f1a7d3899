#pragma once

#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// What is still known of the M3U channels and movies a repair could not read:
// the intact indexes of the old table hold each lost row's id, normalised
// name and category by rowid. Kept as one row of the settings table per
// playlist ("lost_names.<id>": a JSON object of id to [name, category]) until
// the playlist's next refresh, whose carry binds a choice on a lost row by
// that name, as it binds one whose row was read: M3U ids are running numbers,
// and the one a lost row had may name another item in the new list.
namespace kelv::LostNames {

inline constexpr std::string_view kKeyPrefix = "lost_names.";

// Starts the id of a choice kept for an item whose row was lost: no item has
// it, and no playlist id starts so.
inline constexpr std::string_view kLostIdPrefix = "lost:";

struct Known {
  std::string norm;
  std::optional<std::string> category;
};

// Inside the write job that made `table` (channels or vod_items) again on
// `conn` from the rows `source` could read: notes, per M3U playlist, what
// the old table's indexes hold of each row the new table lacks. Where an
// index is damaged too, nothing is noted for that table.
void note(SQLite::Database& source, SQLite::Database& conn, std::string_view table);

// The noted rows of the playlist, by id.
[[nodiscard]] std::unordered_map<std::string, Known> read(SQLite::Database& conn,
                                                          const std::string& playlistId);

// Inside a write job: drops the playlist's note.
void forget(SQLite::Database& conn, const std::string& playlistId);

}  // namespace kelv::LostNames
