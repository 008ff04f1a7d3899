#pragma once

#include "data/parsers/m3u_entry.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelv {

// Extended M3U playlists into entries. Never fails on content: unusable
// lines are counted in `skipped` and parsing goes on.
class M3uParser {
 public:
  using Sink = std::function<void(M3uEntry&&)>;

  // Lines longer than this are unusable (they count as skipped); it bounds
  // the memory a hostile file can make the parser hold.
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

  // Strict UTF-8, else Latin-1; the result is UTF-8.
  [[nodiscard]] static std::string decodeBytes(std::string_view bytes);
  // `text` is UTF-8.
  [[nodiscard]] static M3uParseResult parse(std::string_view text);
  [[nodiscard]] static M3uParseResult parseBytes(std::string_view bytes);
  // Streams the file from disk in chunks; throws std::system_error when it
  // cannot be read.
  [[nodiscard]] static M3uParseResult parseFile(const std::filesystem::path& path);
  // As parseFile, handing each entry to `sink` as soon as it is complete;
  // the returned result carries the guide URL and skip count, no entries.
  static M3uParseResult parseFile(const std::filesystem::path& path, const Sink& sink);
};

}  // namespace kelv
