#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelv {

// Byte-level helpers for UTF-8 text on the ingestion hot path, where
// converting to QString would cost more than the parsing itself.
class Utf8Text {
 public:
  // Trims characters with the Unicode White_Space property and U+FEFF.
  [[nodiscard]] static std::string_view trim(std::string_view text) noexcept;

  // Length in bytes of the white-space character starting at `pos` in the
  // regular-expression sense ("\s": no U+0085, but U+FEFF); 0 when none.
  [[nodiscard]] static std::size_t regexSpaceAt(std::string_view text, std::size_t pos) noexcept;
  // Length in bytes of the trimmable white-space character at `pos`; 0 when none.
  [[nodiscard]] static std::size_t trimSpaceAt(std::string_view text, std::size_t pos) noexcept;
  // Length in bytes of a white-space character ending right before `end`; 0 when none.
  [[nodiscard]] static std::size_t trimSpaceBefore(std::string_view text, std::size_t end) noexcept;

  [[nodiscard]] static bool isValid(std::string_view bytes) noexcept;
  // Every byte is the code point of the same value (ISO 8859-1).
  static void appendLatin1(std::string& out, std::string_view bytes);
  // Valid UTF-8 with every malformed sequence replaced by U+FFFD.
  [[nodiscard]] static std::string repaired(std::string_view bytes);

  [[nodiscard]] static constexpr bool isAsciiWord(unsigned char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  [[nodiscard]] static constexpr char asciiLower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  static void lowerAsciiInPlace(std::string& text) noexcept;
  // Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
  [[nodiscard]] static std::size_t sequenceLength(unsigned char lead) noexcept;
};

}  // namespace kelv
