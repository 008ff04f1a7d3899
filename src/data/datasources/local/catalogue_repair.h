#pragma once

#include "data/datasources/local/database_health.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The catalogue tables hold only what imports wrote from their sources, so a
// refresh can stand in for one whose pages cannot be read: such a table is
// made again, empty, for the import under way to fill. A table is made again
// only when SQLite's own check finds it damaged, and tables of the user's own
// data (profiles, favourites, groups, history, settings) are never touched.
namespace kelv::CatalogueRepair {

// The tables SQLite's check finds damaged (in a table or one of its
// indexes). On a reader: a write transaction that has met a damaged page can
// write nothing more.
DamagedTables findDamaged(SQLite::Database& conn);

// Whether a refresh makes `table` again when it is damaged.
[[nodiscard]] bool isCatalogue(std::string_view table) noexcept;

// A channel's hidden and pinned flags, which live in the catalogue table
// itself: the user's choices, read out of a damaged `channels` before it is
// made again.
struct ChannelFlags {
  std::string id;
  std::string playlistId;
  std::string streamUrl;
  bool hidden = false;
  bool pinned = false;
};

// On a reader: the flagged channels whose pages can still be read. The rows
// are read by rowid in short runs, and a run that meets a damaged page is
// stepped over, so one bad page costs only the rows on it.
[[nodiscard]] std::vector<ChannelFlags> readableChannelFlags(SQLite::Database& conn);

// Inside a write job that has read none of them: makes the tables again,
// empty. Their old pages cannot be read to be freed, so they stay unused in
// the file. `flags` (read before, when `channels` is among them) wait on the
// writer connection for each playlist's refresh (`restoreChannelFlags`).
void remake(SQLite::Database& conn, const std::vector<std::string>& tables,
            const std::vector<ChannelFlags>& flags = {});

// After a refresh of `playlistId` wrote its channels: hands the flags kept
// by a remake to the channels that came back, by id where ids are the
// source's own, else by stream address.
void restoreChannelFlags(SQLite::Database& conn, const std::string& playlistId, bool byId);

}  // namespace kelv::CatalogueRepair
