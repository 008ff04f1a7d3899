#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {

// One playable entry of an M3U playlist.
struct M3uEntry {
  // Small ordered maps: an entry carries a handful of attributes, where a
  // vector beats a hash map in both time and memory.
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  std::string title;
  std::string url;
  // #EXTINF attributes: keys in lower case, values as written (unquoted, untrimmed).
  Pairs attributes;
  // From #EXTVLCOPT lines: "user-agent" and/or "referrer".
  Pairs headers;

  [[nodiscard]] const std::string* attribute(std::string_view key) const noexcept;
  [[nodiscard]] const std::string* header(std::string_view key) const noexcept;
  // "catchup-days" when it is an integer; else 1 when "catchup" is set to
  // anything but "no"; else 0.
  [[nodiscard]] std::int64_t catchupDays() const noexcept;
  // Trimmed text, none when absent or blank.
  [[nodiscard]] static std::optional<std::string> blankToNull(const std::string* text);
};

struct M3uParseResult {
  std::vector<M3uEntry> entries;
  std::optional<std::string> epgUrl;
  // Entry attempts that produced nothing (duplicates are not counted).
  std::int64_t skipped = 0;
};

}  // namespace kelv
