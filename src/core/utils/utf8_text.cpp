/*
 * Byte-level UTF-8 helpers: white-space lookup and trimming built on one decoder, validation
 * through simdjson, Latin-1 conversion and repair of malformed sequences. decodeAt checks only the
 * lead and continuation bits. The overlong, surrogate and range checks that make a sequence valid
 * live in repaired.
 */
#include "core/utils/utf8_text.h"

#include <simdjson.h>

namespace kelv {

namespace {

// Decodes the code point at `pos`; returns its length in `len` (0 on a
// malformed or truncated sequence).
char32_t decodeAt(std::string_view s, std::size_t pos, std::size_t& len) noexcept {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    len = 1;
    return b0;
  }
  std::size_t n = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    len = 0;
    return 0;
  }
  if (pos + n > s.size()) {
    len = 0;
    return 0;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      len = 0;
      return 0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  len = n;
  return cp;
}

// The white-space set common to both senses. spaceAt adds U+0085 only when withNextLine is set,
// which is the one difference between regexSpaceAt and trimSpaceAt.
bool isSharedSpace(char32_t cp) noexcept {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000 || cp == 0xFEFF;
}

std::size_t spaceAt(std::string_view text, std::size_t pos, bool withNextLine) noexcept {
  if (pos >= text.size()) return 0;
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) return ((b >= 0x09 && b <= 0x0D) || b == 0x20) ? 1 : 0;
  // Only lead bytes C2, E1, E2, E3 and EF can start a white-space character.
  if (b != 0xC2 && b != 0xE1 && b != 0xE2 && b != 0xE3 && b != 0xEF) return 0;
  std::size_t len = 0;
  const char32_t cp = decodeAt(text, pos, len);
  if (len == 0) return 0;
  if (isSharedSpace(cp) || (withNextLine && cp == 0x85)) return len;
  return 0;
}

}  // namespace

std::size_t Utf8Text::regexSpaceAt(std::string_view text, std::size_t pos) noexcept {
  return spaceAt(text, pos, false);
}

std::size_t Utf8Text::trimSpaceAt(std::string_view text, std::size_t pos) noexcept {
  return spaceAt(text, pos, true);
}

std::size_t Utf8Text::trimSpaceBefore(std::string_view text, std::size_t end) noexcept {
  if (end == 0) return 0;
  const auto last = static_cast<unsigned char>(text[end - 1]);
  if (last < 0x80) return ((last >= 0x09 && last <= 0x0D) || last == 0x20) ? 1 : 0;
  // Every code point in the set takes at most three bytes, so a non-ASCII last byte is tried as
  // the end of a two- or three-byte sequence. For example, U+3000 at the end fails at end-2, where
  // a continuation byte stands, and matches at end-3.
  for (std::size_t n = 2; n <= 3 && n <= end; ++n) {
    if (trimSpaceAt(text, end - n) == n) return n;
  }
  return 0;
}

std::string_view Utf8Text::trim(std::string_view text) noexcept {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = trimSpaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Searching only text.substr(begin) keeps the backward scan out of the prefix already trimmed.
    // An all-space text ends with begin equal to its size and yields an empty view.
    const std::size_t n = trimSpaceBefore(text.substr(begin), end - begin);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

bool Utf8Text::isValid(std::string_view bytes) noexcept {
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

void Utf8Text::appendLatin1(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      // Bytes 0x80 to 0xFF become two bytes; for example, 0xE9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
}

std::string Utf8Text::repaired(std::string_view bytes) {
  // Valid input is copied whole. Otherwise each byte that starts no well-formed sequence becomes
  // one U+FFFD, so "A" followed by 0xFF gives "A" plus U+FFFD.
  if (isValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t len = 0;
    const char32_t cp = decodeAt(bytes, pos, len);
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    const bool ok = len > 0 && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) &&
                    !(len == 4 && cp < 0x10000) && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
    if (ok) {
      out.append(bytes.substr(pos, len));
      pos += len;
    } else {
      out.append("\xEF\xBF\xBD");  // U+FFFD
      ++pos;
    }
  }
  return out;
}

void Utf8Text::lowerAsciiInPlace(std::string& text) noexcept {
  for (char& c : text) c = asciiLower(c);
}

std::size_t Utf8Text::sequenceLength(unsigned char lead) noexcept {
  // Continuation bytes (below 0xC0) and leads from 0xF8 up count as one byte; the bytes that
  // follow are not checked.
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 1;
}

}  // namespace kelv
