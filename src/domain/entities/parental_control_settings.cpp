#include "domain/entities/parental_control_settings.h"

#include "domain/entities/json_fields.h"

namespace kelv {

namespace {

using Json = nlohmann::ordered_json;

std::set<std::string> readIdSet(const Json& json, std::string_view key) {
  std::set<std::string> ids;
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return ids;
  if (!it->is_array()) throw JsonFieldError(key);
  for (const Json& element : *it) {
    if (!element.is_string()) throw JsonFieldError(key);
    ids.insert(element.get<std::string>());
  }
  return ids;
}

}  // namespace

ParentalControlSettings ParentalControlSettings::copyWith(Changes changes) const {
  ParentalControlSettings copy = *this;
  if (changes.clearPin) {
    copy.pinHash.reset();
  } else if (changes.pinHash) {
    copy.pinHash = std::move(changes.pinHash);
  }
  if (changes.lockedCategoryIds) copy.lockedCategoryIds = std::move(*changes.lockedCategoryIds);
  return copy;
}

nlohmann::ordered_json ParentalControlSettings::toJson() const {
  Json json = Json::object();
  json["pinHash"] = pinHash ? Json(*pinHash) : Json(nullptr);
  json["lockedCategoryIds"] = lockedCategoryIds;
  json["lockedChannelIds"] = lockedChannelIds;
  json["autoLockMinutes"] = autoLockMinutes;
  return json;
}

ParentalControlSettings ParentalControlSettings::fromJson(const nlohmann::ordered_json& json) {
  ParentalControlSettings settings;
  settings.pinHash = json_fields::optionalString(json, "pinHash");
  settings.lockedCategoryIds = readIdSet(json, "lockedCategoryIds");
  settings.lockedChannelIds = readIdSet(json, "lockedChannelIds");
  settings.autoLockMinutes = json_fields::optionalInt(json, "autoLockMinutes").value_or(10);
  return settings;
}

}  // namespace kelv
