/*
 * Applies partial changes to subtitle styles and profiles, and converts subtitle styles to and
 * from JSON. Both copyWith functions copy the whole value and overwrite only the fields whose
 * change is present. In a subtitle style's JSON, edgeStyle is stored by its enum name and the
 * other fields as plain numbers.
 */
#include "domain/entities/profile.h"

#include "domain/entities/json_fields.h"

namespace kelv {

SubtitleStyle SubtitleStyle::copyWith(const Changes& changes) const {
  SubtitleStyle copy = *this;
  if (changes.fontScale) copy.fontScale = *changes.fontScale;
  if (changes.textColor) copy.textColor = *changes.textColor;
  if (changes.backgroundOpacity) copy.backgroundOpacity = *changes.backgroundOpacity;
  if (changes.bottomPadding) copy.bottomPadding = *changes.bottomPadding;
  if (changes.edgeStyle) copy.edgeStyle = *changes.edgeStyle;
  return copy;
}

nlohmann::ordered_json SubtitleStyle::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["fontScale"] = fontScale;
  json["textColor"] = textColor;
  json["backgroundOpacity"] = backgroundOpacity;
  json["bottomPadding"] = bottomPadding;
  json["edgeStyle"] = std::string(enumName(edgeStyle));
  return json;
}

SubtitleStyle SubtitleStyle::fromJson(const nlohmann::ordered_json& json) {
  using namespace json_fields;
  // Supplies the value for each missing or null key, so an object without "fontScale" gives 1.0.
  const SubtitleStyle defaults;
  SubtitleStyle style;
  style.fontScale = optionalNumber(json, "fontScale").value_or(defaults.fontScale);
  // The colour must be an integer; a real such as 4294967295.0 throws JsonFieldError.
  style.textColor = optionalInt(json, "textColor").value_or(defaults.textColor);
  style.backgroundOpacity = optionalNumber(json, "backgroundOpacity").value_or(defaults.backgroundOpacity);
  style.bottomPadding = optionalNumber(json, "bottomPadding").value_or(defaults.bottomPadding);
  // Read leniently, unlike the numeric keys: an unknown name or non-text value falls back to
  // outline instead of throwing.
  style.edgeStyle = enumOr(json, "edgeStyle", defaults.edgeStyle);
  return style;
}

Profile Profile::copyWith(Changes changes) const {
  Profile copy = *this;
  if (changes.name) copy.name = std::move(*changes.name);
  if (changes.avatarIndex) copy.avatarIndex = *changes.avatarIndex;
  // A present empty string is stored as is, and hasPin then reports no PIN.
  if (changes.pinHash) copy.pinHash = std::move(*changes.pinHash);
  if (changes.isKids) copy.isKids = *changes.isKids;
  if (changes.subtitleStyle) copy.subtitleStyle = *changes.subtitleStyle;
  return copy;
}

}  // namespace kelv
