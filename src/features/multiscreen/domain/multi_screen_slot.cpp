/*
 * Implements a slot's immutable edits, its JSON round trip and its hash. copyWith copies the slot
 * and overwrites only the fields a Changes sets. fromJson fills absent fields with the defaults of
 * a fresh slot. toJson writes every field, and writes the channel as null when it is absent.
 */
#include "features/multiscreen/domain/multi_screen_slot.h"

#include "domain/entities/json_fields.h"

#include <algorithm>
#include <cmath>

namespace kelv {

MultiScreenSlot MultiScreenSlot::copyWith(const Changes& changes) const {
  MultiScreenSlot copy = *this;
  if (changes.index) copy.index = *changes.index;
  // clearChannel is tested first, so a Changes that sets both flags clears the channel and ignores
  // channelId.
  if (changes.clearChannel) {
    copy.channelId.reset();
  } else if (changes.channelId) {
    copy.channelId = changes.channelId;
  }
  if (changes.muted) copy.muted = *changes.muted;
  if (changes.volume) copy.volume = *changes.volume;
  return copy;
}

nlohmann::ordered_json MultiScreenSlot::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["index"] = index;
  json["channelId"] = channelId ? nlohmann::ordered_json(*channelId) : nlohmann::ordered_json(nullptr);
  json["muted"] = muted;
  json["volume"] = volume;
  return json;
}

MultiScreenSlot MultiScreenSlot::fromJson(const nlohmann::ordered_json& json) {
  using namespace json_fields;
  MultiScreenSlot slot;
  // Clamped before the cast: a huge stored number must not overflow the int.
  slot.index =
      static_cast<int>(std::trunc(std::clamp(optionalNumber(json, "index").value_or(0.0), -1e9, 1e9)));
  slot.channelId = optionalString(json, "channelId");
  slot.muted = optionalBool(json, "muted").value_or(true);
  // A stored 1.4 is read as 1.0 and -0.2 as 0.0, which keeps volume within 0 to 1.
  slot.volume = std::clamp(optionalNumber(json, "volume").value_or(1.0), 0.0, 1.0);
  return slot;
}

}  // namespace kelv

std::size_t std::hash<kelv::MultiScreenSlot>::operator()(const kelv::MultiScreenSlot& slot) const noexcept {
  std::size_t h = std::hash<int>{}(slot.index);
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  // An absent channel mixes in a fixed value, so every field is mixed in the same order whether or
  // not a channel is set.
  mix(slot.channelId ? std::hash<std::string>{}(*slot.channelId) : 0x51ed27u);
  mix(std::hash<bool>{}(slot.muted));
  mix(std::hash<double>{}(slot.volume));
  return h;
}
