/*
 * Declares the SQLite-backed library repository over a shared AppDatabase and a UtcClock. Besides
 * the interface methods, it exposes the continue-watching SQL and keeps writeRef, the shared
 * helper for writes keyed by a content reference.
 */
#pragma once

#include "core/utils/utc_clock.h"
#include "data/datasources/local/app_database.h"
#include "domain/repositories/library_repository.h"

#include <memory>

namespace kelv {

class LibraryRepositoryImpl final : public LibraryRepository {
 public:
  // Its plan is tested: an index search, no sort.
  static constexpr const char* kContinueWatchingSql =
      "SELECT * FROM playback_entries WHERE profile_id = ? AND finished = 0 AND content_type != 'channel' "
      "AND position_seconds > 0 ORDER BY watched_at DESC LIMIT ?";

  // `now` stamps favourites and searches (tests pass a controlled clock).
  explicit LibraryRepositoryImpl(std::shared_ptr<AppDatabase> db, UtcClock now = utcNow)
      : db_(std::move(db)), now_(std::move(now)) {}

  QCoro::Task<std::vector<Favorite>> getFavorites(std::string profileId,
                                                  std::optional<ContentType> type) override;
  QCoro::Task<void> addFavorite(std::string profileId, ContentRef ref) override;
  QCoro::Task<void> removeFavorite(std::string profileId, ContentRef ref) override;
  QCoro::Task<bool> isFavorite(std::string profileId, ContentRef ref) override;

  QCoro::Task<void> savePlayback(PlaybackEntry entry) override;
  QCoro::Task<std::optional<PlaybackEntry>> getEntry(std::string profileId, ContentRef ref) override;
  QCoro::Task<std::vector<PlaybackEntry>> getHistory(std::string profileId, std::int64_t limit) override;
  // Returns the profile's unfinished, non-channel entries with a position above zero, newest
  // first, limited to kContinueWatchingLimit.
  QCoro::Task<std::vector<PlaybackEntry>> getContinueWatching(std::string profileId) override;

  QCoro::Task<std::vector<CustomGroup>> getGroups(std::string profileId) override;
  QCoro::Task<CustomGroup> createGroup(std::string profileId, std::string name) override;
  QCoro::Task<void> renameGroup(std::string groupId, std::string name) override;
  QCoro::Task<void> deleteGroup(std::string groupId) override;
  QCoro::Task<std::vector<ContentRef>> getGroupItems(std::string groupId) override;
  QCoro::Task<void> addToGroup(std::string groupId, ContentRef ref) override;
  QCoro::Task<void> removeFromGroup(std::string groupId, ContentRef ref) override;

  QCoro::Task<void> addRecentSearch(std::string profileId, std::string query) override;
  QCoro::Task<std::vector<std::string>> getRecentSearches(std::string profileId) override;

 private:
  // The time defaults to none for statements with only the three key, type and id placeholders,
  // such as the deletes.
  QCoro::Task<void> writeRef(std::string statement, std::string key, ContentRef ref,
                             std::optional<std::int64_t> time = std::nullopt);

  std::shared_ptr<AppDatabase> db_;
  // Called once per addFavorite or addRecentSearch, at the call and before the write job is
  // queued.
  UtcClock now_;
};

}  // namespace kelv
