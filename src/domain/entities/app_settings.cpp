#include "domain/entities/app_settings.h"

#include "domain/entities/json_fields.h"

namespace kelv {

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
  const auto optional = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
  Json json = Json::object();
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

AppSettings AppSettings::fromJson(const nlohmann::ordered_json& json) {
  using namespace json_fields;
  const AppSettings d;
  AppSettings s;
  s.themeMode = enumOr(json, "themeMode", d.themeMode);
  s.startupPage = enumOr(json, "startupPage", d.startupPage);
  s.reduceAnimations = optionalBool(json, "reduceAnimations").value_or(d.reduceAnimations);
  s.autoPlayNextEpisode = optionalBool(json, "autoPlayNextEpisode").value_or(d.autoPlayNextEpisode);
  s.playerBackend = enumOr(json, "playerBackend", d.playerBackend);
  s.hardwareAcceleration = optionalBool(json, "hardwareAcceleration").value_or(d.hardwareAcceleration);
  s.bufferProfile = enumOr(json, "bufferProfile", d.bufferProfile);
  s.defaultAspectRatio = optionalString(json, "defaultAspectRatio").value_or(d.defaultAspectRatio);
  s.epgUpdateIntervalHours = optionalInt(json, "epgUpdateIntervalHours").value_or(d.epgUpdateIntervalHours);
  s.epgTimezoneOffsetOverrideMinutes = optionalInt(json, "epgTimezoneOffsetOverrideMinutes");
  s.notificationsEnabled = optionalBool(json, "notificationsEnabled").value_or(d.notificationsEnabled);
  s.appLanguage = enumOr(json, "appLanguage", d.appLanguage);
  s.rememberMultiScreenLayout =
      optionalBool(json, "rememberMultiScreenLayout").value_or(d.rememberMultiScreenLayout);
  s.multiScreenAudioMode = optionalString(json, "multiScreenAudioMode").value_or(d.multiScreenAudioMode);
  s.multiScreenBandwidthWarningShown =
      optionalBool(json, "multiScreenBandwidthWarningShown").value_or(d.multiScreenBandwidthWarningShown);
  s.lastProfileId = optionalString(json, "lastProfileId");
  return s;
}

}  // namespace kelv
