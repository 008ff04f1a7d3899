#pragma once

#include "domain/entities/library.h"

#include <QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// What each profile collects: favourites, playback entries, custom groups and
// recent searches.
class LibraryRepository {
 public:
  virtual ~LibraryRepository() = default;

  // Newest first.
  virtual QCoro::Task<std::vector<Favorite>> getFavorites(std::string profileId,
                                                          std::optional<ContentType> type = {}) = 0;
  // An item that is already a favourite keeps its first added time.
  virtual QCoro::Task<void> addFavorite(std::string profileId, ContentRef ref) = 0;
  virtual QCoro::Task<void> removeFavorite(std::string profileId, ContentRef ref) = 0;
  virtual QCoro::Task<bool> isFavorite(std::string profileId, ContentRef ref) = 0;

  virtual QCoro::Task<void> savePlayback(PlaybackEntry entry) = 0;
  virtual QCoro::Task<std::optional<PlaybackEntry>> getEntry(std::string profileId, ContentRef ref) = 0;
  // Newest first, every type.
  virtual QCoro::Task<std::vector<PlaybackEntry>> getHistory(std::string profileId, std::int64_t limit) = 0;
  // Started, unfinished movies, series and episodes; newest first, at most 20.
  virtual QCoro::Task<std::vector<PlaybackEntry>> getContinueWatching(std::string profileId) = 0;

  virtual QCoro::Task<std::vector<CustomGroup>> getGroups(std::string profileId) = 0;
  virtual QCoro::Task<CustomGroup> createGroup(std::string profileId, std::string name) = 0;
  virtual QCoro::Task<void> renameGroup(std::string groupId, std::string name) = 0;
  virtual QCoro::Task<void> deleteGroup(std::string groupId) = 0;
  virtual QCoro::Task<std::vector<ContentRef>> getGroupItems(std::string groupId) = 0;
  // A new item goes last; an item already in the group keeps its place.
  virtual QCoro::Task<void> addToGroup(std::string groupId, ContentRef ref) = 0;
  virtual QCoro::Task<void> removeFromGroup(std::string groupId, ContentRef ref) = 0;

  // Keeps the profile's 25 newest texts; a repeated text moves to the top.
  virtual QCoro::Task<void> addRecentSearch(std::string profileId, std::string query) = 0;
  // The 10 newest.
  virtual QCoro::Task<std::vector<std::string>> getRecentSearches(std::string profileId) = 0;
};

}  // namespace kelv
