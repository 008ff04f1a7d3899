/*
 * Copies, writes and reads AppSettings. copyWith applies each set field of a Changes onto a copy.
 * toJson writes every field under its member name, with enums by their stored names and empty
 * optionals as null. fromJson reads each key on its own, falling back to the matching field of a
 * default-constructed AppSettings.
 */
#include "domain/entities/app_settings.h"

#include "domain/entities/json_fields.h"

namespace kelv {

// Taken by value so its strings can be moved out. Fields with no Changes entry
// (hardwareAcceleration and the two guide fields) always stay as they are.
AppSettings AppSettings::copyWith(Changes c) const {
  AppSettings copy = *this;
  if (c.themeMode) copy.themeMode = *c.themeMode;
  if (c.startupPage) copy.startupPage = *c.startupPage;
  if (c.reduceAnimations) copy.reduceAnimations = *c.reduceAnimations;
  if (c.autoPlayNextEpisode) copy.autoPlayNextEpisode = *c.autoPlayNextEpisode;
  if (c.playerBackend) copy.playerBackend = *c.playerBackend;
  if (c.bufferProfile) copy.bufferProfile = *c.bufferProfile;
  if (c.defaultAspectRatio) copy.defaultAspectRatio = std::move(*c.defaultAspectRatio);
  if (c.notificationsEnabled) copy.notificationsEnabled = *c.notificationsEnabled;
  if (c.appLanguage) copy.appLanguage = *c.appLanguage;
  if (c.rememberMultiScreenLayout) copy.rememberMultiScreenLayout = *c.rememberMultiScreenLayout;
  if (c.multiScreenAudioMode) copy.multiScreenAudioMode = std::move(*c.multiScreenAudioMode);
  if (c.multiScreenBandwidthWarningShown)
    copy.multiScreenBandwidthWarningShown = *c.multiScreenBandwidthWarningShown;
  if (c.lastProfileId) copy.lastProfileId = std::move(*c.lastProfileId);
  return copy;
}

nlohmann::ordered_json AppSettings::toJson() const {
  using Json = nlohmann::ordered_json;
  // Writes null for an empty optional, so the key is present either way.
  const auto optional = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
  Json json = Json::object();
  // Enums are written by name, not number, so reordering an enum does not change stored text.
  json["themeMode"] = enumName(themeMode);
  json["startupPage"] = enumName(startupPage);
  json["reduceAnimations"] = reduceAnimations;
  json["autoPlayNextEpisode"] = autoPlayNextEpisode;
  json["playerBackend"] = enumName(playerBackend);
  json["hardwareAcceleration"] = hardwareAcceleration;
  json["bufferProfile"] = enumName(bufferProfile);
  json["defaultAspectRatio"] = defaultAspectRatio;
  json["epgUpdateIntervalHours"] = epgUpdateIntervalHours;
  json["epgTimezoneOffsetOverrideMinutes"] = optional(epgTimezoneOffsetOverrideMinutes);
  json["notificationsEnabled"] = notificationsEnabled;
  json["appLanguage"] = enumName(appLanguage);
  json["rememberMultiScreenLayout"] = rememberMultiScreenLayout;
  json["multiScreenAudioMode"] = multiScreenAudioMode;
  json["multiScreenBandwidthWarningShown"] = multiScreenBandwidthWarningShown;
  json["lastProfileId"] = optional(lastProfileId);
  return json;
}

// d supplies every fallback, so the defaults live only in the header's initializers.
AppSettings AppSettings::fromJson(const nlohmann::ordered_json& json, std::vector<std::string>* damaged) {
  using namespace json_fields;
  const auto boolean = [&](std::string_view key, bool fallback) {
    return tolerant(json, key, damaged, optionalBool).value_or(fallback);
  };
  const auto text = [&](std::string_view key) { return tolerant(json, key, damaged, optionalString); };
  const auto integer = [&](std::string_view key) { return tolerant(json, key, damaged, optionalInt); };
  const AppSettings d;
  AppSettings s;
  // Enum keys go through enumOr, which is not given damaged, so a bad enum value takes the default
  // without being listed.
  s.themeMode = enumOr(json, "themeMode", d.themeMode);
  s.startupPage = enumOr(json, "startupPage", d.startupPage);
  s.reduceAnimations = boolean("reduceAnimations", d.reduceAnimations);
  s.autoPlayNextEpisode = boolean("autoPlayNextEpisode", d.autoPlayNextEpisode);
  s.playerBackend = enumOr(json, "playerBackend", d.playerBackend);
  s.hardwareAcceleration = boolean("hardwareAcceleration", d.hardwareAcceleration);
  s.bufferProfile = enumOr(json, "bufferProfile", d.bufferProfile);
  s.defaultAspectRatio = text("defaultAspectRatio").value_or(d.defaultAspectRatio);
  s.epgUpdateIntervalHours = integer("epgUpdateIntervalHours").value_or(d.epgUpdateIntervalHours);
  // This optional and lastProfileId have no fallback: a missing or damaged key leaves them empty.
  s.epgTimezoneOffsetOverrideMinutes = integer("epgTimezoneOffsetOverrideMinutes");
  s.notificationsEnabled = boolean("notificationsEnabled", d.notificationsEnabled);
  s.appLanguage = enumOr(json, "appLanguage", d.appLanguage);
  s.rememberMultiScreenLayout = boolean("rememberMultiScreenLayout", d.rememberMultiScreenLayout);
  s.multiScreenAudioMode = text("multiScreenAudioMode").value_or(d.multiScreenAudioMode);
  s.multiScreenBandwidthWarningShown =
      boolean("multiScreenBandwidthWarningShown", d.multiScreenBandwidthWarningShown);
  s.lastProfileId = text("lastProfileId");
  return s;
}

}  // namespace kelv
