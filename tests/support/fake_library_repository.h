/*
 * Fakes the library repository for playback tests. savePlayback appends each entry to saves and
 * stores it in a map under its (profileId, ref) pair. A second save for the same pair therefore
 * replaces the stored entry, while saves keeps both. getEntry and getHistory read only that map;
 * the favourites, continue-watching, group and search methods throw std::logic_error.
 */
#pragma once

#include "domain/repositories/library_repository.h"

#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kelv::test {

// Playback entries in memory, every save recorded; the other parts of the
// library are not used by the tests that take this fake.
class FakeLibraryRepository final : public LibraryRepository {
 public:
  std::map<std::pair<std::string, ContentRef>, PlaybackEntry> entries;
  std::vector<PlaybackEntry> saves;
  // How long getEntry takes, to let timers run in between.
  std::chrono::milliseconds lookupDelay{0};

  QCoro::Task<void> savePlayback(PlaybackEntry entry) override {
    saves.push_back(entry);
    entries[{entry.profileId, entry.ref}] = std::move(entry);
    co_return;
  }
  // With a positive lookupDelay the coroutine sleeps on a timer before looking up, so it sees any
  // saves made meanwhile; a pair never saved yields nullopt.
  QCoro::Task<std::optional<PlaybackEntry>> getEntry(std::string profileId, ContentRef ref) override {
    if (lookupDelay.count() > 0) co_await QCoro::sleepFor(lookupDelay);
    auto it = entries.find({profileId, ref});
    co_return it == entries.end() ? std::nullopt : std::optional<PlaybackEntry>(it->second);
  }

  // These bodies use no co_ keyword, so they are plain functions: the exception leaves the call
  // itself, before any returned task could be awaited.
  QCoro::Task<std::vector<Favorite>> getFavorites(std::string, std::optional<ContentType>) override {
    unused();
  }
  QCoro::Task<void> addFavorite(std::string, ContentRef) override { unused(); }
  QCoro::Task<void> removeFavorite(std::string, ContentRef) override { unused(); }
  QCoro::Task<bool> isFavorite(std::string, ContentRef) override { unused(); }
  // Newest first.
  QCoro::Task<std::vector<PlaybackEntry>> getHistory(std::string profileId, std::int64_t limit) override {
    // Collects only this profile's entries, sorts them by watchedAt descending, and keeps at most
    // limit of them. With five entries and limit 3, that is the three most recent; limit 0 yields
    // none.
    std::vector<PlaybackEntry> found;
    for (const auto& [key, entry] : entries) {
      if (key.first == profileId) found.push_back(entry);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.watchedAt > b.watchedAt; });
    if (static_cast<std::int64_t>(found.size()) > limit) found.resize(static_cast<std::size_t>(limit));
    co_return found;
  }
  QCoro::Task<std::vector<PlaybackEntry>> getContinueWatching(std::string) override { unused(); }
  QCoro::Task<std::vector<CustomGroup>> getGroups(std::string) override { unused(); }
  QCoro::Task<CustomGroup> createGroup(std::string, std::string) override { unused(); }
  QCoro::Task<void> renameGroup(std::string, std::string) override { unused(); }
  QCoro::Task<void> deleteGroup(std::string) override { unused(); }
  QCoro::Task<std::vector<ContentRef>> getGroupItems(std::string) override { unused(); }
  QCoro::Task<void> addToGroup(std::string, ContentRef) override { unused(); }
  QCoro::Task<void> removeFromGroup(std::string, ContentRef) override { unused(); }
  QCoro::Task<void> addRecentSearch(std::string, std::string) override { unused(); }
  QCoro::Task<std::vector<std::string>> getRecentSearches(std::string) override { unused(); }

 private:
  [[noreturn]] static void unused() { throw std::logic_error("not used by this fake"); }
};

}  // namespace kelv::test
