#pragma once

namespace kelv {

// Version 1 of the database format: 18 tables and 15 indexes, one script.
inline constexpr const char kSchemaV1[] = R"SQL(
CREATE TABLE profiles (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  avatar_index INTEGER NOT NULL DEFAULT 0,
  pin_hash TEXT,
  is_kids INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  audio_language TEXT,
  subtitle_language TEXT,
  subtitle_style TEXT
);
CREATE TABLE playlists (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  source_type TEXT NOT NULL,
  url TEXT,
  username TEXT,
  epg_url TEXT,
  logo_url TEXT,
  enabled INTEGER NOT NULL DEFAULT 1,
  priority INTEGER NOT NULL DEFAULT 0,
  refresh_interval TEXT NOT NULL DEFAULT 'daily',
  last_updated INTEGER,
  health TEXT NOT NULL DEFAULT 'unknown',
  live_count INTEGER NOT NULL DEFAULT 0,
  vod_count INTEGER NOT NULL DEFAULT 0,
  series_count INTEGER NOT NULL DEFAULT 0,
  user_agent TEXT
);
CREATE TABLE categories (
  id TEXT NOT NULL,
  playlist_id TEXT NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  sort_index INTEGER,
  PRIMARY KEY (id, playlist_id, kind)
);
CREATE INDEX idx_categories_playlist ON categories(playlist_id, kind);
CREATE TABLE channels (
  id TEXT PRIMARY KEY,
  playlist_id TEXT NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  norm_name TEXT NOT NULL,
  stream_url TEXT NOT NULL,
  tvg_id TEXT,
  logo_url TEXT,
  category_id TEXT,
  category_name TEXT,
  channel_number INTEGER,
  country TEXT,
  language TEXT,
  catchup_days INTEGER NOT NULL DEFAULT 0,
  catchup_source TEXT,
  timeshift_hours INTEGER NOT NULL DEFAULT 0,
  user_agent TEXT,
  referrer TEXT,
  hidden INTEGER NOT NULL DEFAULT 0,
  pinned INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_channels_playlist_cat ON channels(playlist_id, category_id);
CREATE INDEX idx_channels_norm_name ON channels(norm_name);
CREATE INDEX idx_channels_number ON channels(playlist_id, channel_number);
CREATE INDEX idx_channels_tvg ON channels(tvg_id);
CREATE TABLE vod_items (
  id TEXT PRIMARY KEY,
  playlist_id TEXT NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  norm_title TEXT NOT NULL,
  stream_url TEXT NOT NULL,
  poster_url TEXT,
  backdrop_url TEXT,
  category_id TEXT,
  year INTEGER,
  genres TEXT,
  duration_seconds INTEGER,
  rating REAL,
  plot TEXT,
  "cast" TEXT,
  director TEXT,
  trailer_id TEXT,
  added_at INTEGER,
  container_extension TEXT
);
CREATE INDEX idx_vod_playlist_cat ON vod_items(playlist_id, category_id);
CREATE INDEX idx_vod_norm_title ON vod_items(norm_title);
CREATE INDEX idx_vod_added ON vod_items(added_at DESC);
CREATE TABLE series (
  id TEXT PRIMARY KEY,
  playlist_id TEXT NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  norm_title TEXT NOT NULL,
  poster_url TEXT,
  backdrop_url TEXT,
  category_id TEXT,
  year INTEGER,
  genres TEXT,
  rating REAL,
  plot TEXT,
  "cast" TEXT,
  director TEXT,
  trailer_id TEXT,
  added_at INTEGER,
  episode_run_time INTEGER
);
CREATE INDEX idx_series_playlist_cat ON series(playlist_id, category_id);
CREATE INDEX idx_series_norm_title ON series(norm_title);
CREATE INDEX idx_series_added ON series(added_at DESC);
CREATE TABLE episodes (
  id TEXT PRIMARY KEY,
  series_id TEXT NOT NULL REFERENCES series(id) ON DELETE CASCADE,
  playlist_id TEXT NOT NULL,
  season_number INTEGER NOT NULL,
  episode_number INTEGER NOT NULL,
  title TEXT NOT NULL,
  norm_title TEXT NOT NULL,
  stream_url TEXT NOT NULL,
  thumbnail_url TEXT,
  plot TEXT,
  duration_seconds INTEGER,
  added_at INTEGER,
  container_extension TEXT
);
CREATE INDEX idx_episodes_series ON episodes(series_id, season_number, episode_number);
CREATE TABLE seasons (
  series_id TEXT NOT NULL REFERENCES series(id) ON DELETE CASCADE,
  number INTEGER NOT NULL,
  name TEXT,
  poster_url TEXT,
  episode_count INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (series_id, number)
);
CREATE TABLE epg_programs (
  tvg_id TEXT NOT NULL,
  playlist_id TEXT NOT NULL,
  title TEXT NOT NULL,
  norm_title TEXT NOT NULL,
  start_utc INTEGER NOT NULL,
  end_utc INTEGER NOT NULL,
  description TEXT,
  category TEXT,
  episode_label TEXT,
  PRIMARY KEY (tvg_id, playlist_id, start_utc)
);
CREATE INDEX idx_epg_window ON epg_programs(tvg_id, end_utc);
CREATE INDEX idx_epg_norm_title ON epg_programs(norm_title);
CREATE TABLE epg_meta (
  playlist_id TEXT PRIMARY KEY,
  last_updated INTEGER NOT NULL
);
CREATE TABLE favorites (
  profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
  content_type TEXT NOT NULL,
  content_id TEXT NOT NULL,
  added_at INTEGER NOT NULL,
  PRIMARY KEY (profile_id, content_type, content_id)
);
CREATE TABLE custom_groups (
  id TEXT PRIMARY KEY,
  profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  sort_index INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE custom_group_items (
  group_id TEXT NOT NULL REFERENCES custom_groups(id) ON DELETE CASCADE,
  content_type TEXT NOT NULL,
  content_id TEXT NOT NULL,
  sort_index INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (group_id, content_type, content_id)
);
CREATE TABLE playback_entries (
  profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
  content_type TEXT NOT NULL,
  content_id TEXT NOT NULL,
  watched_at INTEGER NOT NULL,
  position_seconds INTEGER NOT NULL DEFAULT 0,
  duration_seconds INTEGER NOT NULL DEFAULT 0,
  finished INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (profile_id, content_type, content_id)
);
CREATE INDEX idx_playback_recent ON playback_entries(profile_id, watched_at DESC);
CREATE TABLE sort_orders (
  profile_id TEXT NOT NULL,
  scope TEXT NOT NULL,
  ordered_ids TEXT NOT NULL,
  PRIMARY KEY (profile_id, scope)
);
CREATE TABLE recent_searches (
  profile_id TEXT NOT NULL,
  query TEXT NOT NULL,
  searched_at INTEGER NOT NULL,
  PRIMARY KEY (profile_id, query)
);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE sync_state (
  collection TEXT PRIMARY KEY,
  local_revision INTEGER NOT NULL DEFAULT 0,
  remote_revision INTEGER NOT NULL DEFAULT 0,
  last_synced INTEGER
);
)SQL";

}  // namespace kelv
