/*
 * Turns each seed struct into one SQL INSERT, binding its fields as positional parameters in the
 * order of the statement's column list. Columns the seeds do not carry are filled here: a
 * normalized name or title repeats the given one, and stream addresses point at the local host, so
 * tests name only ids and the fields they check.
 */
#include "support/catalogue_seed.h"

#include "data/datasources/local/sql_statement.h"

namespace kelv::test {

void seedPlaylist(SQLite::Database& db, const PlaylistSeed& s) {
  // The arguments follow the column list, not the struct: sourceType is bound before priority
  // because source_type comes before priority in the INSERT.
  sql::execute(db, "INSERT INTO playlists (id, name, source_type, priority) VALUES (?, ?, ?, ?)", s.id,
               s.name, s.sourceType, s.priority);
}

void seedCategory(SQLite::Database& db, const CategorySeed& s) {
  sql::execute(db, "INSERT INTO categories (id, playlist_id, name, kind, sort_index) VALUES (?, ?, ?, ?, ?)",
               s.id, s.playlistId, s.name, s.kind, s.sortIndex);
}

void seedChannel(SQLite::Database& db, const ChannelSeed& s) {
  sql::execute(
      db,
      "INSERT INTO channels (id, playlist_id, name, norm_name, stream_url, category_id, channel_number, "
      "hidden, pinned, tvg_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      s.id, s.playlistId, s.name, s.name, "http://127.0.0.1/" + s.id, s.categoryId, s.number, s.hidden,
      s.pinned, s.tvgId);
}

void seedMovie(SQLite::Database& db, const MovieSeed& s) {
  // Every movie gets the same stream address, written into the statement itself, so nine values
  // are bound for ten columns.
  sql::execute(
      db,
      "INSERT INTO vod_items (id, playlist_id, title, norm_title, stream_url, category_id, added_at, year, "
      "rating, genres) VALUES (?, ?, ?, ?, 'http://127.0.0.1/movie', ?, ?, ?, ?, ?)",
      s.id, s.playlistId, s.title, s.title, s.categoryId, s.addedAt, s.year, s.rating, s.genres);
}

void seedSeries(SQLite::Database& db, const MovieSeed& s) {
  sql::execute(db,
               "INSERT INTO series (id, playlist_id, title, norm_title, category_id, added_at, year, rating, "
               "genres) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               s.id, s.playlistId, s.title, s.title, s.categoryId, s.addedAt, s.year, s.rating, s.genres);
}

void seedSeason(SQLite::Database& db, const std::string& seriesId, std::int64_t number) {
  sql::execute(db, "INSERT INTO seasons (series_id, number) VALUES (?, ?)", seriesId, number);
}

void seedEpisode(SQLite::Database& db, const EpisodeSeed& s) {
  // The episode's id also serves as its title and normalized title.
  sql::execute(
      db,
      "INSERT INTO episodes (id, series_id, playlist_id, season_number, episode_number, title, norm_title, "
      "stream_url) VALUES (?, ?, ?, ?, ?, ?, ?, 'http://127.0.0.1/episode')",
      s.id, s.seriesId, s.playlistId, s.season, s.episode, s.id, s.id);
}

void seedProgram(SQLite::Database& db, const ProgramSeed& s) {
  // startMs and endMs go to start_utc and end_utc as given, with no unit conversion.
  sql::execute(db,
               "INSERT INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, end_utc) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               s.tvgId, s.playlistId, s.title, s.title, s.startMs, s.endMs);
}

void seedProfile(SQLite::Database& db, const std::string& id, std::int64_t createdAt) {
  // The profile's name is its id, so seedProfile(db, "me") makes a profile named "me".
  sql::execute(db, "INSERT INTO profiles (id, name, created_at) VALUES (?, ?, ?)", id, id, createdAt);
}

void seedFavorite(SQLite::Database& db, const FavoriteSeed& s) {
  sql::execute(db,
               "INSERT INTO favorites (profile_id, content_type, content_id, added_at) VALUES (?, ?, ?, ?)",
               s.profileId, s.type, s.contentId, s.addedAtMs);
}

void seedPlayback(SQLite::Database& db, const PlaybackSeed& s) {
  sql::execute(
      db,
      "INSERT INTO playback_entries (profile_id, content_type, content_id, watched_at, position_seconds, "
      "duration_seconds, finished) VALUES (?, ?, ?, ?, ?, ?, ?)",
      s.profileId, s.type, s.contentId, s.watchedAtMs, s.positionSeconds, s.durationSeconds, s.finished);
}

}  // namespace kelv::test
