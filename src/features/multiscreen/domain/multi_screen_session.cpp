/*
 * Treats the multi-screen session as an immutable value: each change copies the slot list, gives
 * each moved slot its new position as index, and returns a new session through copyWith. fromJson
 * rebuilds a session from stored JSON, clamping every number into range and filling missing or
 * malformed slots with fresh ones.
 */
#include "features/multiscreen/domain/multi_screen_session.h"

#include "domain/entities/json_fields.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelv {

namespace {

// Truncates a stored number into lo…hi; clamping first keeps the cast defined.
int truncatedInto(double value, int lo, int hi) {
  // Clamping first and truncating after means 9.7 into 1…8 gives 8, and 2.9 gives 2.
  return static_cast<int>(std::trunc(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi))));
}

}  // namespace

MultiScreenAudioMode multiScreenAudioModeFromName(std::optional<std::string_view> name) noexcept {
  // An absent name gives single; a present one goes to enumFromName with single as the fallback.
  return name ? enumFromName(*name, MultiScreenAudioMode::single) : MultiScreenAudioMode::single;
}

StreamQuality streamQualityFromName(std::optional<std::string_view> name) noexcept {
  return name ? enumFromName(*name, StreamQuality::automatic) : StreamQuality::automatic;
}

MultiScreenSession::MultiScreenSession(MultiScreenAudioMode audioMode, int slotCount,
                                       std::vector<MultiScreenSlot> slotList, int selectedIndex,
                                       double masterVolume, StreamQuality quality)
    : audioMode_(audioMode),
      slotCount_(slotCount),
      slots_(std::move(slotList)),
      selectedIndex_(selectedIndex),
      masterVolume_(masterVolume),
      quality_(quality) {}

MultiScreenSession MultiScreenSession::empty(MultiScreenAudioMode mode) {
  std::vector<MultiScreenSlot> slotList;
  slotList.reserve(4);
  // Four fresh slots, each indexed by its position.
  for (int i = 0; i < 4; ++i) slotList.push_back(MultiScreenSlot::fresh(i));
  return MultiScreenSession(mode, 4, std::move(slotList));
}

MultiScreenSession MultiScreenSession::copyWith(Changes changes) const {
  // Fields absent from the changes keep their current values; a given slot list is moved in,
  // otherwise the current one is copied.
  return MultiScreenSession(changes.audioMode.value_or(audioMode_), changes.slotCount.value_or(slotCount_),
                            changes.slotList ? std::move(*changes.slotList) : std::vector(slots_),
                            changes.selectedIndex.value_or(selectedIndex_),
                            changes.masterVolume.value_or(masterVolume_), changes.quality.value_or(quality_));
}

double MultiScreenSession::effectiveVolume(int index) const {
  const MultiScreenSlot& s = slot(index);
  // A muted slot is silent. Otherwise the result is slot volume × master volume, capped to 0…1;
  // for example, 0.8 × 0.5 gives 0.4.
  if (s.muted) return 0.0;
  return std::clamp(s.volume * masterVolume_, 0.0, 1.0);
}

int MultiScreenSession::activeStreamCount() const noexcept {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s.channelId; }));
}

MultiScreenSession MultiScreenSession::updateSlot(
    int index, const std::function<MultiScreenSlot(const MultiScreenSlot&)>& change) const {
  std::vector<MultiScreenSlot> next = slots_;
  // at() throws std::out_of_range on a bad index before change runs.
  auto& entry = next.at(static_cast<std::size_t>(index));
  entry = change(entry);
  return copyWith({.slotList = std::move(next)});
}

MultiScreenSession MultiScreenSession::resized(int count) const {
  const int n = std::clamp(count, kMinSlots, kMaxSlots);
  std::vector<MultiScreenSlot> next;
  next.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Keeps the settings of the first n slots, fills the rest with fresh slots and drops any past
    // n. The selection is clamped too, so selected 5 resized to 4 becomes 3.
    next.push_back(i < static_cast<int>(slots_.size()) ? slot(i).copyWith({.index = i})
                                                       : MultiScreenSlot::fresh(i));
  }
  return copyWith(
      {.slotCount = n, .slotList = std::move(next), .selectedIndex = std::clamp(selectedIndex_, 0, n - 1)});
}

MultiScreenSession MultiScreenSession::swapped(int a, int b) const {
  if (a == b) return *this;
  std::vector<MultiScreenSlot> next = slots_;
  // Settings move with the slot, but each slot takes its new position as its index.
  next.at(static_cast<std::size_t>(a)) = slot(b).copyWith({.index = a});
  next.at(static_cast<std::size_t>(b)) = slot(a).copyWith({.index = b});
  return copyWith({.slotList = std::move(next)});
}

MultiScreenSession MultiScreenSession::withMuted(int index, bool muted) const {
  std::vector<MultiScreenSlot> next = slots_;
  for (auto& s : next) {
    // Matches on the stored index. In single mode, unmuting one slot mutes all the others; muting
    // a slot never touches the others.
    if (s.index == index) {
      s.muted = muted;
    } else if (!muted && audioMode_ == MultiScreenAudioMode::single) {
      s.muted = true;
    }
  }
  return copyWith({.slotList = std::move(next)});
}

MultiScreenSession MultiScreenSession::withAudioMode(MultiScreenAudioMode mode) const {
  const auto unmuted = std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s.muted; });
  // Switching to multiple, or having at most one audible slot, changes only the mode.
  if (mode == MultiScreenAudioMode::multiple || unmuted <= 1) return copyWith({.audioMode = mode});
  int keep = -1;
  const bool selectedAudible =
      selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(slots_.size()) && !slot(selectedIndex_).muted;
  // Keeps the selected slot if it is audible, otherwise the first unmuted one. For example, slots
  // 0 and 2 audible with slot 1 selected keeps slot 0.
  if (selectedAudible) {
    keep = selectedIndex_;
  } else {
    for (const auto& s : slots_) {
      if (!s.muted) {
        keep = s.index;
        break;
      }
    }
  }
  std::vector<MultiScreenSlot> next = slots_;
  for (auto& s : next) s.muted = s.index != keep;
  return copyWith({.slotList = std::move(next), .audioMode = mode});
}

nlohmann::ordered_json MultiScreenSession::toJson() const {
  // ordered_json writes the keys in insertion order.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["slotCount"] = slotCount_;
  nlohmann::ordered_json slotList = nlohmann::ordered_json::array();
  for (const auto& s : slots_) slotList.push_back(s.toJson());
  json["slots"] = std::move(slotList);
  json["selectedIndex"] = selectedIndex_;
  json["audioMode"] = std::string(enumName(audioMode_));
  json["masterVolume"] = masterVolume_;
  json["quality"] = std::string(enumName(quality_));
  return json;
}

MultiScreenSession MultiScreenSession::fromJson(const nlohmann::ordered_json& json) {
  using namespace json_fields;
  // A missing slot count means 4; a stored number is truncated into kMinSlots…kMaxSlots.
  const int n = truncatedInto(optionalNumber(json, "slotCount").value_or(4.0), kMinSlots, kMaxSlots);

  const nlohmann::ordered_json* stored = nullptr;
  // Absent or null slots give all fresh slots. Any other non-array value throws JsonFieldError,
  // which load turns into no session.
  if (auto it = json.find("slots"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) throw JsonFieldError("slots");
    stored = &*it;
  }
  std::vector<MultiScreenSlot> slotList;
  for (int i = 0; i < n; ++i) {
    // A short list or a non-object entry gives a fresh slot, and each restored slot takes its
    // position as index.
    const bool present = stored && static_cast<std::size_t>(i) < stored->size() && (*stored)[i].is_object();
    slotList.push_back(present ? MultiScreenSlot::fromJson((*stored)[i]).copyWith({.index = i})
                               : MultiScreenSlot::fresh(i));
  }
  // The selection is truncated into 0…n-1; the master volume is clamped to 0…1 and is 1.0 when
  // absent.
  const int selected = truncatedInto(optionalNumber(json, "selectedIndex").value_or(0.0), 0, n - 1);
  const auto modeName = optionalString(json, "audioMode");
  const auto qualityName = optionalString(json, "quality");
  const double master = std::clamp(optionalNumber(json, "masterVolume").value_or(1.0), 0.0, 1.0);
  return MultiScreenSession(multiScreenAudioModeFromName(modeName), n, std::move(slotList), selected, master,
                            streamQualityFromName(qualityName));
}

}  // namespace kelv
