#pragma once

#include "domain/entities/playlist.h"

#include <SQLiteCpp/Database.h>

#include <string>
#include <string_view>
#include <vector>

// The lists a playlist's last refresh could not fetch, kept as one row of the
// settings table per playlist ("not_updated_lists.<id>": a JSON array of list
// names), so the version-1 schema holds them without a change and an older
// build reading the file passes them by.
namespace kelv::NotUpdatedLists {

inline constexpr std::string_view kKeyPrefix = "not_updated_lists.";

[[nodiscard]] std::string key(const std::string& playlistId);
// Names this build does not know, and text that is no array, are passed by.
[[nodiscard]] std::vector<OptionalPanelList> decode(std::string_view text);
// Inside a write job: stores the lists, or removes the row when there are none.
void store(SQLite::Database& conn, const std::string& playlistId,
           const std::vector<OptionalPanelList>& lists);

}  // namespace kelv::NotUpdatedLists
