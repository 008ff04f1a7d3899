#pragma once

#include <QString>

#include <string_view>

namespace kelv {

// The first look at a playlist answer, shared by the import and the
// connection test: only its head (about 4 KB) is judged.
struct M3uHead {
  static constexpr int kBytes = 4096;

  // The text after its leading white space (a byte-order mark included).
  [[nodiscard]] static std::string_view withoutLeadingSpace(std::string_view text) noexcept;
  // "#EXTM3U" after leading white space, or "#EXTINF" anywhere (exact case).
  [[nodiscard]] static bool looksLikePlaylist(std::string_view text) noexcept;
  // At most `count` characters of `text`, with `ellipsis` appended when cut.
  [[nodiscard]] static QString firstCharacters(const QString& text, qsizetype count,
                                               const QString& ellipsis = {});
};

}  // namespace kelv
