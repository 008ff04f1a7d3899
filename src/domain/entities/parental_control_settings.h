#pragma once

#include "domain/entities/channel.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelv {

// One locked category. A source numbers its categories per kind, and two
// playlists number theirs independently: live "5", movie "5" and another
// playlist's live "5" are three categories.
struct LockedCategory {
  CategoryKind kind = CategoryKind::live;
  std::string playlistId{};
  std::string categoryId{};

  friend bool operator==(const LockedCategory&, const LockedCategory&) = default;
  friend auto operator<=>(const LockedCategory&, const LockedCategory&) = default;
};

// The parental lock, stored as JSON under "parental_control".
struct ParentalControlSettings {
  std::optional<std::string> pinHash;
  std::set<LockedCategory> lockedCategories;
  // Ids stored before a lock named its kind and playlist; such an id was only
  // ever a live category's, so it locks the live category of that id in every
  // playlist.
  std::set<std::string> lockedCategoryIds;
  std::set<std::string> lockedChannelIds;
  std::int64_t autoLockMinutes = 10;

  [[nodiscard]] bool enabled() const noexcept { return pinHash && !pinHash->empty(); }

  struct Changes {
    std::optional<std::string> pinHash{};
    std::optional<std::set<LockedCategory>> lockedCategories{};
    std::optional<std::set<std::string>> lockedCategoryIds{};
    bool clearPin = false;  // wins over pinHash
  };
  // Absent values keep the current ones; lockedChannelIds and autoLockMinutes are always kept.
  [[nodiscard]] ParentalControlSettings copyWith(Changes changes) const;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Each key is read on its own, so a readable PIN hash always keeps the lock
  // on: a key of the wrong shape takes its default (a list keeps its text
  // elements) and is named in `damaged`.
  [[nodiscard]] static ParentalControlSettings fromJson(const nlohmann::ordered_json& json,
                                                        std::vector<std::string>* damaged = nullptr);
};

}  // namespace kelv
