#include "domain/entities/parental_control_settings.h"

#include "domain/entities/json_fields.h"

namespace kelv {

namespace {

using Json = nlohmann::ordered_json;

// Dropping a whole list for one bad element would unlock everything in it.
std::set<std::string> readIdSet(const Json& json, std::string_view key, std::vector<std::string>* damaged) {
  std::set<std::string> ids;
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return ids;
  bool bad = !it->is_array();
  if (!bad) {
    for (const Json& element : *it) {
      if (element.is_string()) {
        ids.insert(element.get<std::string>());
      } else {
        bad = true;
      }
    }
  }
  if (bad && damaged) damaged->emplace_back(key);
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

ParentalControlSettings ParentalControlSettings::fromJson(const nlohmann::ordered_json& json,
                                                          std::vector<std::string>* damaged) {
  using json_fields::tolerant;
  ParentalControlSettings settings;
  settings.pinHash = tolerant(json, "pinHash", damaged, json_fields::optionalString);
  settings.lockedCategoryIds = readIdSet(json, "lockedCategoryIds", damaged);
  settings.lockedChannelIds = readIdSet(json, "lockedChannelIds", damaged);
  settings.autoLockMinutes =
      tolerant(json, "autoLockMinutes", damaged, json_fields::optionalInt).value_or(settings.autoLockMinutes);
  return settings;
}

}  // namespace kelv
