#pragma once

#include "features/announcements/domain/announcement.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace kelv {

// What the views of announcements read.
struct AnnouncementsState {
  std::vector<Announcement> items;  // newest first
  std::set<std::int64_t> readIds;
  std::set<std::int64_t> poppedIds;
  bool loading = false;
  bool sourceAvailable = false;

  [[nodiscard]] bool isRead(const Announcement& announcement) const {
    return readIds.count(announcement.id) != 0;
  }
  [[nodiscard]] int unreadCount() const;
  // The newest in-app announcement neither popped up nor read yet.
  [[nodiscard]] std::optional<Announcement> pendingPopup() const;
};

inline int AnnouncementsState::unreadCount() const {
  int count = 0;
  for (const auto& item : items) count += isRead(item) ? 0 : 1;
  return count;
}

inline std::optional<Announcement> AnnouncementsState::pendingPopup() const {
  for (const auto& item : items) {
    if (item.kind != AnnouncementKind::push && !poppedIds.count(item.id) && !isRead(item)) return item;
  }
  return std::nullopt;
}

}  // namespace kelv
