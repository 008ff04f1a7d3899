/*
 * Stores and reads the list names of a playlist's last refresh as a JSON array in one settings
 * row, written by `store` and decoded by `decode`.
 */
#include "data/datasources/local/not_updated_lists.h"

#include "data/datasources/local/sql_statement.h"

#include <nlohmann/json.hpp>

namespace kelv::NotUpdatedLists {

std::string key(const std::string& playlistId) { return std::string(kKeyPrefix) + playlistId; }

std::vector<OptionalPanelList> decode(std::string_view text) {
  // Parsed with exceptions off, so malformed text yields an empty result rather than an error.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  std::vector<OptionalPanelList> lists;
  if (!json.is_array()) return lists;
  for (const auto& element : json) {
    if (!element.is_string()) continue;
    // Names `enumFromName` does not recognise are dropped.
    if (auto list = enumFromName<OptionalPanelList>(element.get_ref<const std::string&>())) {
      lists.push_back(*list);
    }
  }
  return lists;
}

void store(SQLite::Database& conn, const std::string& playlistId,
           const std::vector<OptionalPanelList>& lists) {
  if (lists.empty()) {
    // No lists means the row is deleted, not stored as "[]".
    sql::execute(conn, "DELETE FROM settings WHERE key = ?", key(playlistId));
    return;
  }
  nlohmann::json names = nlohmann::json::array();
  // Written with `enumName`, so `decode` can map each name back to its value.
  for (const OptionalPanelList list : lists) names.push_back(std::string(enumName(list)));
  sql::execute(conn,
               "INSERT INTO settings (key, value) VALUES (?, ?) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               key(playlistId), names.dump());
}

}  // namespace kelv::NotUpdatedLists
