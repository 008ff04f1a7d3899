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
};

}  // namespace kelv
