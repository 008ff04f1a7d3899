/*
 * Declares one seed struct per kind of row and the insert functions that take them. The default
 * playlistId "p1" and profileId "me" point at rows the test seeds itself, as the shell tests'
 * catalogue does with seedPlaylist {.id = "p1"} and seedProfile "me".
 */
#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain inserts of catalogue, guide and library rows for tests; every field
// a test does not name takes a harmless default.
namespace kelv::test {

struct PlaylistSeed {
  std::string id;
  std::string name = "Playlist";
  std::int64_t priority = 0;
  std::string sourceType = "m3uUrl";
};

struct CategorySeed {
  std::string id;
  std::string playlistId = "p1";
  std::string kind = "live";
  std::string name = "Category";
  // Left empty unless a test orders categories; the shell catalogue gives News 1 and Sport 2.
  std::optional<std::int64_t> sortIndex = {};
};

struct ChannelSeed {
  std::string id;
  std::string playlistId = "p1";
  std::string name = "Channel";
  std::optional<std::string> categoryId = {};
  // Written to channel_number.
  std::optional<std::int64_t> number = {};
  bool hidden = false;
  bool pinned = false;
  std::optional<std::string> tvgId = {};
};

// Shared with seedSeries, which writes all eight fields to the series table; only movies add a
// stream address.
struct MovieSeed {
  std::string id;
  std::string playlistId = "p1";
  std::string title = "Movie";
  std::optional<std::string> categoryId = {};
  std::optional<std::int64_t> addedAt = {};
  std::optional<std::int64_t> year = {};
  std::optional<double> rating = {};
  std::optional<std::string> genres = {};
};

struct EpisodeSeed {
  std::string id;
  std::string seriesId;
  std::int64_t season = 1;
  std::int64_t episode = 1;
  std::string playlistId = "p1";
};

struct ProgramSeed {
  std::string tvgId;
  // Milliseconds, stored as they are in start_utc and end_utc; both default to 0.
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  std::string playlistId = "p1";
  std::string title = "Programme";
};

struct FavoriteSeed {
  std::string contentId;
  std::string type = "channel";
  std::int64_t addedAtMs = 0;
  std::string profileId = "me";
};

struct PlaybackSeed {
  std::string contentId;
  std::string type = "channel";
  std::int64_t watchedAtMs = 0;
  std::int64_t positionSeconds = 0;
  std::int64_t durationSeconds = 0;
  bool finished = false;
  std::string profileId = "me";
};

// The `id`s of read entities, in order.
template <class T>
std::vector<std::string> idsOf(const std::vector<T>& items) {
  // Copies each item's id member in the input's order, so an empty input gives an empty result; T
  // needs an id that converts to std::string.
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.id);
  return out;
}

void seedPlaylist(SQLite::Database& db, const PlaylistSeed& seed);
void seedCategory(SQLite::Database& db, const CategorySeed& seed);
void seedChannel(SQLite::Database& db, const ChannelSeed& seed);
void seedMovie(SQLite::Database& db, const MovieSeed& seed);
// Series rows take the same fields as movies.
void seedSeries(SQLite::Database& db, const MovieSeed& seed);
void seedSeason(SQLite::Database& db, const std::string& seriesId, std::int64_t number);
void seedEpisode(SQLite::Database& db, const EpisodeSeed& seed);
void seedProgram(SQLite::Database& db, const ProgramSeed& seed);
// createdAt defaults to 0, so profiles seeded without it share one creation time.
void seedProfile(SQLite::Database& db, const std::string& id, std::int64_t createdAt = 0);
void seedFavorite(SQLite::Database& db, const FavoriteSeed& seed);
void seedPlayback(SQLite::Database& db, const PlaybackSeed& seed);

}  // namespace kelv::test
