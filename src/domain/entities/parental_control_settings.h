#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace kelv {

// The parental lock, stored as JSON under "parental_control".
struct ParentalControlSettings {
  std::optional<std::string> pinHash;
  std::set<std::string> lockedCategoryIds;
  std::set<std::string> lockedChannelIds;
  std::int64_t autoLockMinutes = 10;

  [[nodiscard]] bool enabled() const noexcept { return pinHash && !pinHash->empty(); }

  struct Changes {
    std::optional<std::string> pinHash{};
    std::optional<std::set<std::string>> lockedCategoryIds{};
    bool clearPin = false;  // wins over pinHash
  };
  // Absent values keep the current ones; lockedChannelIds and autoLockMinutes are always kept.
  [[nodiscard]] ParentalControlSettings copyWith(Changes changes) const;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Throws JsonFieldError on any shape other than the stored one.
  [[nodiscard]] static ParentalControlSettings fromJson(const nlohmann::ordered_json& json);
};

}  // namespace kelv
