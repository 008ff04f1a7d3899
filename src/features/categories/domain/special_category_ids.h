#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// Ids of the live categories that the user makes rather than the provider:
// the favourites and each custom group.
struct SpecialCategoryIds {
  static constexpr std::string_view kFavorites = "special:favorites";
  static constexpr std::string_view kGroupPrefix = "group:";

  [[nodiscard]] static bool isSpecial(const std::optional<std::string>& id) {
    return id && (*id == kFavorites || id->starts_with(kGroupPrefix));
  }
  [[nodiscard]] static std::optional<std::string> groupIdOf(const std::optional<std::string>& id) {
    if (!id || !id->starts_with(kGroupPrefix)) return std::nullopt;
    return id->substr(kGroupPrefix.size());
  }
  [[nodiscard]] static std::string forGroup(std::string_view groupId) {
    return std::string(kGroupPrefix) + std::string(groupId);
  }
};

}  // namespace kelv
