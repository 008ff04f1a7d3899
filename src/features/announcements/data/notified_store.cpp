/*
 * Persists NotifiedState as a JSON file, reading it leniently and writing it through a temporary
 * file. read parses the file, and fromJson takes each field only when it has the expected type,
 * otherwise keeping the default. write serialises with toJson into a ".tmp" sibling, flushes it,
 * syncs it on Unix, then renames it over the real file. update chains the two in the order read,
 * change, write, and returns what it wrote.
 */
#include "features/announcements/data/notified_store.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/lenient_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

NotifiedState fromJson(const Json& json) {
  NotifiedState state;
  if (!json.is_object()) return state;
  const auto member = [&json](const char* key) -> const Json& {
    static const Json absent;
    const auto it = json.find(key);
    return it == json.end() ? absent : *it;
  };
  if (const auto& ids = member("notified"); ids.is_array()) {
    for (const auto& id : ids) {
      // Signed integers are taken as they are. Unsigned values, which may not fit int64, and
      // floats go through LenientNumber::truncate and are kept only when it yields a number.
      if (id.is_number_integer() && !id.is_number_unsigned()) state.notified.insert(id.get<std::int64_t>());
      if (id.is_number_unsigned() || id.is_number_float()) {
        if (auto whole = LenientNumber::truncate(id.get<double>())) state.notified.insert(*whole);
      }
    }
  }
  if (const auto& since = member("since"); since.is_string())
    state.since = parseIsoDateTime(since.get<std::string>());
  for (auto [key, field] :
       {std::pair{"tier", &state.tier}, {"lang", &state.lang}, {"deviceId", &state.deviceId}}) {
    if (const auto& text = member(key); text.is_string()) *field = text.get<std::string>();
  }
  // Only an explicit false disables, so a missing or non-boolean "enabled" stays true.
  // pushDelivered, by contrast, needs an explicit true.
  state.enabled = member("enabled") != Json(false);
  state.pushDelivered = member("pushDelivered") == Json(true);
  return state;
}

Json toJson(const NotifiedState& state) {
  Json ids = Json::array();
  // Walking down from the largest id keeps at most 100 ids, the largest ones. With ids 1 to 150
  // stored, only 51 to 150 are written.
  for (auto it = state.notified.rbegin();
       it != state.notified.rend() && ids.size() < NotifiedStore::kMaxNotifiedIds; ++it) {
    ids.push_back(*it);
  }
  Json json = Json::object();
  json["notified"] = std::move(ids);
  // A missing since is written as null, which fromJson reads back as absent because it parses only
  // strings.
  json["since"] = state.since ? Json(formatIsoUtc(*state.since)) : Json(nullptr);
  json["tier"] = state.tier;
  json["lang"] = state.lang;
  json["enabled"] = state.enabled;
  json["deviceId"] = state.deviceId;
  json["pushDelivered"] = state.pushDelivered;
  return json;
}

}  // namespace

NotifiedState NotifiedStore::read() const {
  QFile file(path_);
  // A missing or unopenable file gives the default state, the same as malformed JSON does.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  const Json json = Json::parse(text.cbegin(), text.cend(), nullptr, false);
  return json.is_discarded() ? NotifiedState{} : fromJson(json);
}

void NotifiedStore::write(const NotifiedState& state) const {
  // Every failure here returns silently, leaving the existing file untouched.
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return;
  const QString temporary = path_ + QStringLiteral(".tmp");
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  const std::string text = toJson(state).dump();
  bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush();
#ifdef Q_OS_UNIX
  // fsync pushes the bytes to disk before the rename, so a crash cannot leave a renamed but empty
  // file.
  written = written && ::fsync(file.handle()) == 0;
#endif
  file.close();
  std::error_code error;
  // std::filesystem::rename replaces an existing target. The error_code overload reports a failure
  // instead of throwing.
  if (written) std::filesystem::rename(temporary.toStdString(), path_.toStdString(), error);
  // On any failure the temporary file is removed, so no stale ".tmp" is left beside the real file.
  if (!written || error) QFile::remove(temporary);
}

NotifiedState NotifiedStore::update(const std::function<NotifiedState(NotifiedState)>& change) const {
  NotifiedState next = change(read());
  write(next);
  return next;
}

}  // namespace kelv
