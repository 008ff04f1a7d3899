/*
 * Converts the parental lock settings to and from JSON and applies partial changes to them.
 * fromJson reads each key on its own: the PIN hash and auto-lock minutes through
 * json_fields::tolerant, the two id sets through readIdSet and the category locks through
 * readLockedCategories. Each reader appends its key to `damaged` when it meets a value of the
 * wrong shape, but keeps whatever it could read. toJson writes the same five keys, putting an
 * explicit null where no PIN hash is set.
 */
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
  // A non-array value, such as a string, marks the key damaged and yields an empty set.
  bool bad = !it->is_array();
  if (!bad) {
    for (const Json& element : *it) {
      // For ["a", 3, "b"] the set becomes {"a", "b"} and the key is reported once.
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

// Entries of another shape, or of a kind this build does not know, are left
// out and the key is named as damaged; the readable ones stay locked.
std::set<LockedCategory> readLockedCategories(const Json& json, std::vector<std::string>* damaged) {
  constexpr std::string_view key = "lockedCategories";
  std::set<LockedCategory> locked;
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return locked;
  bool bad = !it->is_array();
  if (!bad) {
    for (const Json& element : *it) {
      // Gives the member only when the element is an object and the member is text; anything else
      // counts as missing.
      const auto field = [&element](const char* name) -> const Json* {
        if (!element.is_object()) return nullptr;
        const auto f = element.find(name);
        return f != element.end() && f->is_string() ? &*f : nullptr;
      };
      const Json* kind = field("kind");
      const Json* playlist = field("playlistId");
      const Json* id = field("id");
      // An unrecognised kind name, such as "radio", gives nullopt, so that entry is skipped like
      // one with a missing field.
      const auto parsedKind = kind ? enumFromName<CategoryKind>(kind->get<std::string>()) : std::nullopt;
      if (!parsedKind || !playlist || !id) {
        bad = true;
        continue;
      }
      // Entries that repeat the same kind, playlist and id collapse into one, since the result is
      // a set.
      locked.insert({*parsedKind, playlist->get<std::string>(), id->get<std::string>()});
    }
  }
  if (bad && damaged) damaged->emplace_back(key);
  return locked;
}

}  // namespace

ParentalControlSettings ParentalControlSettings::copyWith(Changes changes) const {
  ParentalControlSettings copy = *this;
  // clearPin is tested first, so it wins even when a new hash is also supplied.
  if (changes.clearPin) {
    copy.pinHash.reset();
  } else if (changes.pinHash) {
    copy.pinHash = std::move(changes.pinHash);
  }
  if (changes.lockedCategories) copy.lockedCategories = std::move(*changes.lockedCategories);
  if (changes.lockedCategoryIds) copy.lockedCategoryIds = std::move(*changes.lockedCategoryIds);
  return copy;
}

nlohmann::ordered_json ParentalControlSettings::toJson() const {
  Json json = Json::object();
  // An explicit null rather than a missing key; fromJson reads both as no PIN.
  json["pinHash"] = pinHash ? Json(*pinHash) : Json(nullptr);
  json["lockedCategoryIds"] = lockedCategoryIds;
  Json categories = Json::array();
  for (const LockedCategory& c : lockedCategories) {
    categories.push_back({{"kind", enumName(c.kind)}, {"playlistId", c.playlistId}, {"id", c.categoryId}});
  }
  json["lockedCategories"] = std::move(categories);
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
  settings.lockedCategories = readLockedCategories(json, damaged);
  settings.lockedChannelIds = readIdSet(json, "lockedChannelIds", damaged);
  settings.autoLockMinutes =
      tolerant(json, "autoLockMinutes", damaged, json_fields::optionalInt).value_or(settings.autoLockMinutes);
  return settings;
}

}  // namespace kelv
