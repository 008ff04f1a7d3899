#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/epg.h"
#include "domain/entities/library.h"
#include "domain/entities/playlist.h"
#include "domain/entities/profile.h"
#include "domain/entities/vod.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace SQLite {
class Statement;
}

namespace kelv {

// A stored value of another type than its column requires; fails the whole
// operation that read the row.
class RowTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Row-to-entity functions, one per stored entity. Each reads the current row
// of `row` by column name; unknown enumeration names take a fallback, every
// other odd value throws RowTypeError.
class RowMappers {
 public:
  [[nodiscard]] static Channel channel(SQLite::Statement& row);
  [[nodiscard]] static ContentCategory category(SQLite::Statement& row);
  [[nodiscard]] static VodItem vod(SQLite::Statement& row);
  [[nodiscard]] static Series series(SQLite::Statement& row);
  [[nodiscard]] static Season season(SQLite::Statement& row);
  [[nodiscard]] static Episode episode(SQLite::Statement& row);
  [[nodiscard]] static EpgProgram epgProgram(SQLite::Statement& row);
  [[nodiscard]] static Playlist playlist(SQLite::Statement& row);
  [[nodiscard]] static Profile profile(SQLite::Statement& row);
  [[nodiscard]] static Favorite favorite(SQLite::Statement& row);
  [[nodiscard]] static PlaybackEntry playback(SQLite::Statement& row);
  [[nodiscard]] static CustomGroup group(SQLite::Statement& row, std::int64_t itemCount);
  // `content_type` (fallback channel) and `content_id`.
  [[nodiscard]] static ContentRef contentRef(SQLite::Statement& row);
};

// Whole milliseconds since the epoch (floored); 0 for an absent time.
[[nodiscard]] std::int64_t epochMs(const std::optional<UtcTime>& time) noexcept;

}  // namespace kelv
