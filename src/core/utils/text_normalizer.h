#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kelv {

// The one text folding behind every normalised-name column, M3U category and
// series id, and every name filter: lower case, Latin accents folded to plain
// letters, white-space runs collapsed to one space, both ends trimmed.
class TextNormalizer {
 public:
  // UTF-8 in, UTF-8 out; malformed bytes become U+FFFD.
  [[nodiscard]] static std::string normalize(std::string_view text);
  [[nodiscard]] static QString normalize(const QString& text);
};

}  // namespace kelv
