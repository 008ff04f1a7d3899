#pragma once

#include "core/utils/time_point.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace kelv {

inline constexpr char kDefaultAnnouncementAudience[] = "standard";

// The system-notification bookkeeping kept in "announcements_state.json".
struct NotifiedState {
  bool pushDelivered = false;
  std::set<std::int64_t> notified;  // ids already shown as a system notification
  std::optional<UtcTime> since;     // when the audience was first recorded
  std::string tier = kDefaultAnnouncementAudience;
  std::string lang = "en";
  bool enabled = true;
  std::string deviceId;

  bool operator==(const NotifiedState&) const = default;
};

// Owns the state file. Best effort: an unreadable file reads as the default
// state, a failed write leaves the old file as it was.
class NotifiedStore {
 public:
  static constexpr char kFileName[] = "announcements_state.json";
  static constexpr std::size_t kMaxNotifiedIds = 100;

  explicit NotifiedStore(QString path) : path_(std::move(path)) {}

  [[nodiscard]] const QString& path() const noexcept { return path_; }
  [[nodiscard]] NotifiedState read() const;
  // Written to a ".tmp" sibling, flushed, then renamed over the file, so a
  // half-written file never replaces a good one.
  void write(const NotifiedState& state) const;
  NotifiedState update(const std::function<NotifiedState(NotifiedState)>& change) const;

 private:
  QString path_;
};

}  // namespace kelv
