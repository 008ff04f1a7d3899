/*
 * Turns the current row of a SQLite statement into domain entities, one RowMappers function per
 * entity, reading each column by name through the strict helpers above it. The helpers check
 * SQLite's storage class rather than converting, so a value of the wrong class throws RowTypeError
 * instead of being coerced. Times are stored as epoch milliseconds and checked against a fixed
 * range, enumerations are stored as names with a per-field fallback, and a profile's subtitle
 * style is stored as JSON text. Composite mappers such as favorite and playback reuse contentRef,
 * and epochMs is the reverse step for times being written.
 */
#include "data/repositories/row_mappers.h"

#include "domain/entities/json_fields.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <string>

namespace kelv {

namespace {

// The range of times the app can represent: ±100,000,000 days around the epoch.
constexpr std::int64_t kMaxEpochMs = 8'640'000'000'000'000;

// Marked noreturn so that helpers such as optionalReal can end on this call without a return
// statement after it.
[[noreturn]] void wrongType(const char* column) {
  throw RowTypeError(std::string("column ") + column + " holds a value of the wrong type");
}

// NULL is not TEXT, so a NULL in a required text column throws rather than turning into an empty
// string.
std::string text(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  if (value.getType() != SQLite::TEXT) wrongType(column);
  return value.getString();
}

// Only NULL maps to none; an INTEGER or REAL in a text column still throws, with no conversion to
// its printed form.
std::optional<std::string> optionalText(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  if (value.isNull()) return std::nullopt;
  if (value.getType() != SQLite::TEXT) wrongType(column);
  return value.getString();
}

// No coercion: a TEXT "5" or a REAL 5.0 in an integer column throws, as does NULL.
std::int64_t integer(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  if (value.getType() != SQLite::INTEGER) wrongType(column);
  return value.getInt64();
}

std::optional<std::int64_t> optionalInteger(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  if (value.isNull()) return std::nullopt;
  if (value.getType() != SQLite::INTEGER) wrongType(column);
  return value.getInt64();
}

// REAL affinity stores whole numbers as reals; an integer is taken as one too.
std::optional<double> optionalReal(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  if (value.isNull()) return std::nullopt;
  if (value.getType() == SQLite::FLOAT) return value.getDouble();
  if (value.getType() == SQLite::INTEGER) return static_cast<double>(value.getInt64());
  // Reached for TEXT or BLOB storage; wrongType throws, so the function never falls off its end.
  wrongType(column);
}

// Any nonzero integer is true (2 and -1 both read as set), while NULL throws because integer()
// requires INTEGER storage.
bool flag(SQLite::Statement& row, const char* column) { return integer(row, column) != 0; }

// An integer is epoch milliseconds; any other value is no time.
std::optional<UtcTime> optionalTime(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  // Unlike the other optional readers, this accepts NULL, TEXT and REAL alike as no time, so a
  // date stored as text is silently absent rather than an error.
  if (value.getType() != SQLite::INTEGER) return std::nullopt;
  const std::int64_t ms = value.getInt64();
  // The bound is inclusive on both sides: exactly kMaxEpochMs or -kMaxEpochMs is accepted, and one
  // millisecond beyond either throws.
  if (ms > kMaxEpochMs || ms < -kMaxEpochMs) {
    throw RowTypeError(std::string("column ") + column + " holds a time out of range");
  }
  return UtcTime(std::chrono::milliseconds(ms));
}

// A NULL or non-integer value becomes none in optionalTime and is reported here as a wrong type;
// an out-of-range integer throws earlier with its own message.
UtcTime requiredTime(SQLite::Statement& row, const char* column) {
  auto time = optionalTime(row, column);
  if (!time) wrongType(column);
  return *time;
}

// Storage other than TEXT, NULL included, also yields the fallback rather than throwing, so
// enumeration columns never fail a row.
template <class E>
E enumeration(SQLite::Statement& row, const char* column, E fallback) {
  const SQLite::Column value = row.getColumn(column);
  if (value.getType() != SQLite::TEXT) return fallback;
  return enumFromName<E>(value.getString(), fallback);
}

// NULL gives a default-constructed style. Any std::exception from JSON parsing or from fromJson is
// rethrown as RowTypeError carrying the column name and the original message, so callers need to
// handle only that one type.
SubtitleStyle subtitleStyle(SQLite::Statement& row, const char* column) {
  const SQLite::Column value = row.getColumn(column);
  if (value.isNull()) return SubtitleStyle{};
  if (value.getType() != SQLite::TEXT) wrongType(column);
  try {
    return SubtitleStyle::fromJson(json_fields::parseObject(value.getString()));
  } catch (const std::exception& e) {
    throw RowTypeError(std::string("column ") + column + " is not a subtitle style: " + e.what());
  }
}

}  // namespace

// Every name read here must be a column of the statement's result; the repositories select with
// SELECT * so that all of them are present.
Channel RowMappers::channel(SQLite::Statement& row) {
  Channel c;
  c.id = text(row, "id");
  c.playlistId = text(row, "playlist_id");
  c.name = text(row, "name");
  c.streamUrl = text(row, "stream_url");
  c.tvgId = optionalText(row, "tvg_id");
  c.logoUrl = optionalText(row, "logo_url");
  c.categoryId = optionalText(row, "category_id");
  c.categoryName = optionalText(row, "category_name");
  c.channelNumber = optionalInteger(row, "channel_number");
  c.country = optionalText(row, "country");
  c.language = optionalText(row, "language");
  c.catchupDays = integer(row, "catchup_days");
  c.catchupSource = optionalText(row, "catchup_source");
  c.timeshiftHours = integer(row, "timeshift_hours");
  c.userAgent = optionalText(row, "user_agent");
  c.referrer = optionalText(row, "referrer");
  c.hidden = flag(row, "hidden");
  c.pinned = flag(row, "pinned");
  return c;
}

ContentCategory RowMappers::category(SQLite::Statement& row) {
  return {text(row, "id"), text(row, "name"), text(row, "playlist_id")};
}

// An integer rating such as 7 is read as 7.0 through optionalReal, and added_at stored as anything
// but an integer reads as no time.
VodItem RowMappers::vod(SQLite::Statement& row) {
  VodItem v;
  v.id = text(row, "id");
  v.playlistId = text(row, "playlist_id");
  v.title = text(row, "title");
  v.streamUrl = text(row, "stream_url");
  v.posterUrl = optionalText(row, "poster_url");
  v.backdropUrl = optionalText(row, "backdrop_url");
  v.categoryId = optionalText(row, "category_id");
  v.year = optionalInteger(row, "year");
  v.genres = optionalText(row, "genres");
  v.durationSeconds = optionalInteger(row, "duration_seconds");
  v.rating = optionalReal(row, "rating");
  v.plot = optionalText(row, "plot");
  v.cast = optionalText(row, "cast");
  v.director = optionalText(row, "director");
  v.addedAt = optionalTime(row, "added_at");
  v.containerExtension = optionalText(row, "container_extension");
  return v;
}

Series RowMappers::series(SQLite::Statement& row) {
  Series s;
  s.id = text(row, "id");
  s.playlistId = text(row, "playlist_id");
  s.title = text(row, "title");
  s.posterUrl = optionalText(row, "poster_url");
  s.backdropUrl = optionalText(row, "backdrop_url");
  s.categoryId = optionalText(row, "category_id");
  s.year = optionalInteger(row, "year");
  s.genres = optionalText(row, "genres");
  s.rating = optionalReal(row, "rating");
  s.plot = optionalText(row, "plot");
  s.cast = optionalText(row, "cast");
  s.director = optionalText(row, "director");
  s.trailerId = optionalText(row, "trailer_id");
  s.addedAt = optionalTime(row, "added_at");
  s.episodeRunTime = optionalInteger(row, "episode_run_time");
  return s;
}

// Both number and episode_count are required integers, so a season row with a NULL count fails the
// whole read.
Season RowMappers::season(SQLite::Statement& row) {
  Season s;
  s.seriesId = text(row, "series_id");
  s.number = integer(row, "number");
  s.name = optionalText(row, "name");
  s.posterUrl = optionalText(row, "poster_url");
  s.episodeCount = integer(row, "episode_count");
  return s;
}

Episode RowMappers::episode(SQLite::Statement& row) {
  Episode e;
  e.id = text(row, "id");
  e.seriesId = text(row, "series_id");
  e.playlistId = text(row, "playlist_id");
  e.seasonNumber = integer(row, "season_number");
  e.episodeNumber = integer(row, "episode_number");
  e.title = text(row, "title");
  e.streamUrl = text(row, "stream_url");
  e.thumbnailUrl = optionalText(row, "thumbnail_url");
  e.plot = optionalText(row, "plot");
  e.durationSeconds = optionalInteger(row, "duration_seconds");
  e.addedAt = optionalTime(row, "added_at");
  e.containerExtension = optionalText(row, "container_extension");
  return e;
}

// Both times are required here, unlike added_at on catalogue rows: a programme with a NULL
// start_utc throws RowTypeError instead of having no time.
EpgProgram RowMappers::epgProgram(SQLite::Statement& row) {
  EpgProgram p;
  p.channelTvgId = text(row, "tvg_id");
  p.title = text(row, "title");
  p.startUtc = requiredTime(row, "start_utc");
  p.endUtc = requiredTime(row, "end_utc");
  p.description = optionalText(row, "description");
  p.category = optionalText(row, "category");
  p.episodeLabel = optionalText(row, "episode_label");
  return p;
}

// Each of the three enumerations has its own fallback, so a row whose source_type name is
// unrecognised reads as m3uUrl rather than failing.
Playlist RowMappers::playlist(SQLite::Statement& row) {
  Playlist p;
  p.id = text(row, "id");
  p.name = text(row, "name");
  p.sourceType = enumeration(row, "source_type", PlaylistSourceType::m3uUrl);
  p.url = optionalText(row, "url");
  p.username = optionalText(row, "username");
  p.epgUrl = optionalText(row, "epg_url");
  p.logoUrl = optionalText(row, "logo_url");
  p.enabled = flag(row, "enabled");
  p.priority = integer(row, "priority");
  p.refreshInterval = enumeration(row, "refresh_interval", RefreshInterval::daily);
  p.lastUpdated = optionalTime(row, "last_updated");
  p.health = enumeration(row, "health", PlaylistHealth::unknown);
  p.liveCount = integer(row, "live_count");
  p.vodCount = integer(row, "vod_count");
  p.seriesCount = integer(row, "series_count");
  p.userAgent = optionalText(row, "user_agent");
  return p;
}

Profile RowMappers::profile(SQLite::Statement& row) {
  Profile p;
  p.id = text(row, "id");
  p.name = text(row, "name");
  p.avatarIndex = integer(row, "avatar_index");
  p.pinHash = optionalText(row, "pin_hash");
  p.isKids = flag(row, "is_kids");
  p.createdAt = optionalTime(row, "created_at");
  p.audioLanguage = optionalText(row, "audio_language");
  p.subtitleLanguage = optionalText(row, "subtitle_language");
  p.subtitleStyle = subtitleStyle(row, "subtitle_style");
  return p;
}

// Shared by favorite and playback, so their statements must also select content_type and
// content_id.
ContentRef RowMappers::contentRef(SQLite::Statement& row) {
  ContentRef ref;
  ref.type = enumeration(row, "content_type", ContentType::channel);
  ref.contentId = text(row, "content_id");
  return ref;
}

Favorite RowMappers::favorite(SQLite::Statement& row) {
  Favorite f;
  f.ref = contentRef(row);
  f.addedAt = requiredTime(row, "added_at");
  return f;
}

PlaybackEntry RowMappers::playback(SQLite::Statement& row) {
  PlaybackEntry e;
  e.profileId = text(row, "profile_id");
  e.ref = contentRef(row);
  e.watchedAt = requiredTime(row, "watched_at");
  e.positionSeconds = integer(row, "position_seconds");
  e.durationSeconds = integer(row, "duration_seconds");
  e.finished = flag(row, "finished");
  return e;
}

// The count is not a column: the caller supplies it, for example from a separate count query.
CustomGroup RowMappers::group(SQLite::Statement& row, std::int64_t itemCount) {
  return {text(row, "id"), text(row, "name"), itemCount};
}

// An absent time and the epoch itself both give 0, and optionalTime later reads a stored 0 back as
// the epoch rather than as none.
std::int64_t epochMs(const std::optional<UtcTime>& time) noexcept {
  return time ? time->time_since_epoch().count() : 0;
}

}  // namespace kelv
