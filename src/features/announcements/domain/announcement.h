#pragma once

#include "core/utils/iso_date_time.h"
#include "core/utils/time_point.h"
#include "domain/entities/enum_names.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// Where an announcement may be shown: `inApp` and `both` pop up inside the
// app, `push` and `both` are meant for system notifications.
enum class AnnouncementKind { push, inApp, both };

template <>
struct EnumNames<AnnouncementKind> {
  static constexpr std::array<std::string_view, 3> names{"push", "inapp", "both"};
};

// One message published by the maker's panel server.
struct Announcement {
  std::int64_t id = 0;  // larger is newer
  std::string title;    // trimmed, never empty
  std::string body;     // trimmed
  AnnouncementKind kind = AnnouncementKind::inApp;
  std::optional<std::string> url;  // http or https only
  UtcTime createdAt{};
  std::optional<UtcTime> expiresAt;

  // None when the value is not a valid announcement.
  [[nodiscard]] static std::optional<Announcement> fromJson(const nlohmann::ordered_json& value);
  // The "items" array of an object, or a bare array; invalid entries are
  // dropped, the rest sorted newest (largest id) first. Any other shape is empty.
  [[nodiscard]] static std::vector<Announcement> listFromJson(const nlohmann::ordered_json& value);
  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Expires at its `expiresAt` instant.
  [[nodiscard]] bool isExpired(UtcTime now) const noexcept { return expiresAt && now >= *expiresAt; }

  bool operator==(const Announcement&) const = default;
};

}  // namespace kelv
