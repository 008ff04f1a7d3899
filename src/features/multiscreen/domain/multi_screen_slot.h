#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace kelv {

// One position of the multi-screen grid.
struct MultiScreenSlot {
  int index = 0;
  // Absent: an empty slot.
  std::optional<std::string> channelId;
  // New slots are always muted.
  bool muted = true;
  // Before the master volume; 0.0 to 1.0.
  double volume = 1.0;

  struct Changes {
    std::optional<int> index{};
    std::optional<std::string> channelId{};
    // Removes the channel; wins over channelId.
    bool clearChannel = false;
    std::optional<bool> muted{};
    std::optional<double> volume{};
  };
  [[nodiscard]] MultiScreenSlot copyWith(const Changes& changes) const;

  // An empty, muted slot at full volume.
  [[nodiscard]] static MultiScreenSlot fresh(int index) {
    return MultiScreenSlot{index, std::nullopt, true, 1.0};
  }

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Throws JsonFieldError for a value of the wrong type.
  [[nodiscard]] static MultiScreenSlot fromJson(const nlohmann::ordered_json& json);

  friend bool operator==(const MultiScreenSlot&, const MultiScreenSlot&) = default;
};

}  // namespace kelv

template <>
struct std::hash<kelv::MultiScreenSlot> {
  std::size_t operator()(const kelv::MultiScreenSlot& slot) const noexcept;
};
