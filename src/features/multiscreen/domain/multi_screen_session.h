#pragma once

#include "domain/entities/enum_names.h"
#include "features/multiscreen/domain/multi_screen_slot.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kelv {

enum class MultiScreenAudioMode { single, multiple };
enum class StreamQuality { automatic, low, medium, high };

template <>
struct EnumNames<MultiScreenAudioMode> {
  static constexpr std::array<std::string_view, 2> names{"single", "multiple"};
};
template <>
struct EnumNames<StreamQuality> {
  // `auto` is a C++ keyword: the value is `automatic`, its stored name "auto".
  static constexpr std::array<std::string_view, 4> names{"auto", "low", "medium", "high"};
};

// Any name other than a value's name gives single.
[[nodiscard]] MultiScreenAudioMode multiScreenAudioModeFromName(
    std::optional<std::string_view> name) noexcept;
// Any name other than a value's name gives automatic.
[[nodiscard]] StreamQuality streamQualityFromName(std::optional<std::string_view> name) noexcept;

// The whole multi-screen arrangement; every operation returns a new session.
class MultiScreenSession {
 public:
  static constexpr int kMinSlots = 1;
  static constexpr int kMaxSlots = 8;

  MultiScreenSession(MultiScreenAudioMode audioMode, int slotCount, std::vector<MultiScreenSlot> slotList,
                     int selectedIndex = 0, double masterVolume = 1.0,
                     StreamQuality quality = StreamQuality::automatic);

  // Four empty, muted slots.
  [[nodiscard]] static MultiScreenSession empty(MultiScreenAudioMode mode);

  [[nodiscard]] int slotCount() const noexcept { return slotCount_; }
  [[nodiscard]] const std::vector<MultiScreenSlot>& slotList() const noexcept { return slots_; }
  [[nodiscard]] const MultiScreenSlot& slot(int index) const {
    return slots_.at(static_cast<std::size_t>(index));
  }
  [[nodiscard]] int selectedIndex() const noexcept { return selectedIndex_; }
  [[nodiscard]] MultiScreenAudioMode audioMode() const noexcept { return audioMode_; }
  [[nodiscard]] double masterVolume() const noexcept { return masterVolume_; }
  [[nodiscard]] StreamQuality quality() const noexcept { return quality_; }

  struct Changes {
    std::optional<int> slotCount{};
    std::optional<std::vector<MultiScreenSlot>> slotList{};
    std::optional<int> selectedIndex{};
    std::optional<MultiScreenAudioMode> audioMode{};
    std::optional<double> masterVolume{};
    std::optional<StreamQuality> quality{};
  };
  [[nodiscard]] MultiScreenSession copyWith(Changes changes) const;

  // What the slot's player is given: 0 when muted, else volume × master.
  [[nodiscard]] double effectiveVolume(int index) const;
  [[nodiscard]] int activeStreamCount() const noexcept;

  // The index is not checked: callers pass a valid one.
  [[nodiscard]] MultiScreenSession updateSlot(
      int index, const std::function<MultiScreenSlot(const MultiScreenSlot&)>& change) const;
  [[nodiscard]] MultiScreenSession resized(int count) const;
  [[nodiscard]] MultiScreenSession swapped(int a, int b) const;
  // Unmuting in single mode mutes every other slot.
  [[nodiscard]] MultiScreenSession withMuted(int index, bool muted) const;
  // Into single mode at most one slot stays audible.
  [[nodiscard]] MultiScreenSession withAudioMode(MultiScreenAudioMode mode) const;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Throws JsonFieldError for a value of the wrong type.
  [[nodiscard]] static MultiScreenSession fromJson(const nlohmann::ordered_json& json);

  friend bool operator==(const MultiScreenSession&, const MultiScreenSession&) = default;

 private:
  MultiScreenAudioMode audioMode_;
  int slotCount_;
  std::vector<MultiScreenSlot> slots_;
  int selectedIndex_;
  double masterVolume_;
  StreamQuality quality_;
};

}  // namespace kelv
