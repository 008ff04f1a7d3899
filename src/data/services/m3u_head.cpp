/*
 * Judges the head of a playlist answer: leading white space is skipped byte-wise through Utf8Text,
 * the markers are tested on the rest, and text is cut by code point for messages.
 */
#include "data/services/m3u_head.h"

#include "core/utils/utf8_text.h"

#include <QList>
#include <QString>

namespace kelv {

std::string_view M3uHead::withoutLeadingSpace(std::string_view text) noexcept {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A return of 0 means no space character starts at pos, which ends the scan.
    const std::size_t n = Utf8Text::trimSpaceAt(text, pos);
    if (n == 0) break;
    pos += n;
  }
  return text.substr(pos);
}

bool M3uHead::looksLikePlaylist(std::string_view text) noexcept {
  return withoutLeadingSpace(text).starts_with("#EXTM3U") || text.find("#EXTINF") != std::string_view::npos;
}

QString M3uHead::firstCharacters(const QString& text, qsizetype count, const QString& ellipsis) {
  const QList<uint> ucs4 = text.toUcs4();
  // Counted in UCS-4 code points, so a cut never splits a surrogate pair.
  if (ucs4.size() <= count) return text;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), count) + ellipsis;
}

}  // namespace kelv
