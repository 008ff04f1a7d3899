/*
 * Converts announcements between the server's JSON and Announcement values. fromJson requires a
 * whole-number id, a title that is not blank and a parseable createdAt, and reads the optional
 * fields leniently, ignoring any of the wrong type. listFromJson applies fromJson to every entry
 * of the list and then sorts the results by id. toJson writes every field back, using null for a
 * missing url or expiry.
 */
#include "features/announcements/domain/announcement.h"

#include "core/utils/lenient_number.h"

#include <QString>
#include <QUrl>

#include <algorithm>

namespace kelv {
namespace {

std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

std::optional<std::int64_t> wholeNumber(const nlohmann::ordered_json& value) {
  if (value.is_number_integer()) {
    // Unsigned values above INT64_MAX would wrap when read as int64, so they are refused. Floats
    // such as 12.0 go through LenientNumber::truncate instead.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
      return std::nullopt;
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) return LenientNumber::truncate(value.get<double>());
  return std::nullopt;
}

std::optional<std::string> webLink(const nlohmann::ordered_json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return std::nullopt;
  }
  // The server's own text is kept, not QUrl's normalised form of it.
  return text;
}

}  // namespace

std::optional<Announcement> Announcement::fromJson(const nlohmann::ordered_json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto member = [&value](const char* key) -> const nlohmann::ordered_json& {
    static const nlohmann::ordered_json absent;
    const auto it = value.find(key);
    return it == value.end() ? absent : *it;
  };
  const auto id = wholeNumber(member("id"));
  const auto& title = member("title");
  const auto& createdAt = member("createdAt");
  if (!id || !title.is_string() || !createdAt.is_string()) return std::nullopt;
  Announcement result;
  result.id = *id;
  result.title = trimmed(title.get<std::string>());
  const auto created = parseIsoDateTime(createdAt.get_ref<const std::string&>());
  // The title is checked after trimming, so a title of only spaces rejects the whole entry.
  if (result.title.empty() || !created) return std::nullopt;
  result.createdAt = *created;
  if (const auto& body = member("body"); body.is_string()) result.body = trimmed(body.get<std::string>());
  if (const auto& kind = member("kind"); kind.is_string()) {
    // inApp is the fallback passed for a kind name that enumFromName does not match.
    result.kind = enumFromName(kind.get_ref<const std::string&>(), AnnouncementKind::inApp);
  }
  result.url = webLink(member("url"));
  if (const auto& expires = member("expiresAt"); expires.is_string()) {
    // An expiresAt that does not parse leaves the field unset, so the announcement is kept and
    // never expires instead of being dropped.
    result.expiresAt = parseIsoDateTime(expires.get_ref<const std::string&>());
  }
  return result;
}

std::vector<Announcement> Announcement::listFromJson(const nlohmann::ordered_json& value) {
  const nlohmann::ordered_json* list = &value;
  // An object without "items" gives an empty list. With "items" present, its value must itself be
  // an array.
  if (value.is_object()) {
    const auto it = value.find("items");
    if (it == value.end()) return {};
    list = &*it;
  }
  if (!list->is_array()) return {};
  std::vector<Announcement> result;
  for (const auto& entry : *list) {
    if (auto announcement = fromJson(entry)) result.push_back(std::move(*announcement));
  }
  // stable_sort keeps the server's order among equal ids; for example, two entries with id 5 stay
  // in the order they were received.
  std::stable_sort(result.begin(), result.end(),
                   [](const Announcement& a, const Announcement& b) { return a.id > b.id; });
  return result;
}

nlohmann::ordered_json Announcement::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = id;
  json["title"] = title;
  json["body"] = body;
  json["kind"] = std::string(enumName(kind));
  // A missing url is written as null rather than as an empty string.
  json["url"] = url ? nlohmann::ordered_json(*url) : nlohmann::ordered_json(nullptr);
  json["createdAt"] = formatIsoUtc(createdAt);
  json["expiresAt"] =
      expiresAt ? nlohmann::ordered_json(formatIsoUtc(*expiresAt)) : nlohmann::ordered_json(nullptr);
  return json;
}

}  // namespace kelv
