#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <optional>

namespace kelv {

// What to open; built fresh for every open.
struct MediaRequest {
  QString url;
  // Extra HTTP request headers; empty sends none.
  std::map<QString, QString> headers;
  // Absent starts at the beginning.
  std::optional<std::chrono::milliseconds> start;
  std::optional<QString> title;
  // A catch-up replay, a film or an episode: never live, whatever its stream
  // does. Otherwise (a channel) the stream is live unless it turns out to be
  // an ordinary file.
  bool onDemand = false;
};

}  // namespace kelv
