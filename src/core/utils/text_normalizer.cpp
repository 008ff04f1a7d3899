/*
 * Folds UTF-8 text for comparison in one pass. ASCII bytes are lower-cased inline; other bytes are
 * decoded to code points, lower-cased with QChar, tested for white space and mapped through a
 * compile-time fold table to plain letters. Each result goes to a Collector, which drops leading
 * white space, collapses runs to one space and holds a space back until later text shows it is not
 * trailing. The QString overload round-trips through UTF-8 into the same routine.
 */
#include "core/utils/text_normalizer.h"

#include <QChar>

#include <array>
#include <cstdint>

namespace kelv {

namespace {

// The fold table covers only this code-point range, so a lookup must be range-checked first.
// Entries not named below stay null, and their code points pass through unchanged.
constexpr char32_t kFoldFirst = 0x00DF;
constexpr char32_t kFoldLast = 0x021B;
using FoldTable = std::array<const char*, kFoldLast - kFoldFirst + 1>;

consteval FoldTable makeFoldTable() {
  FoldTable table{};
  const auto put = [&table](const char* replacement, std::initializer_list<char32_t> codePoints) {
    for (const char32_t cp : codePoints) table[cp - kFoldFirst] = replacement;
  };
  put("a", {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0x101, 0x103, 0x105});
  put("ae", {0xE6});
  put("e", {0xE8, 0xE9, 0xEA, 0xEB, 0x113, 0x115, 0x117, 0x119, 0x11B});
  put("i", {0xEC, 0xED, 0xEE, 0xEF, 0x129, 0x12B, 0x12D, 0x12F, 0x131});
  put("o", {0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0x14D, 0x14F, 0x151});
  put("oe", {0x153});
  put("u", {0xF9, 0xFA, 0xFB, 0xFC, 0x169, 0x16B, 0x16D, 0x16F, 0x171, 0x173});
  put("c", {0xE7, 0x107, 0x109, 0x10B, 0x10D});
  put("n", {0xF1, 0x144, 0x146, 0x148});
  put("g", {0x11F, 0x11D, 0x121, 0x123});
  put("s", {0x15F, 0x15B, 0x15D, 0x161, 0x219});
  put("t", {0x21B, 0x165, 0x163});
  put("z", {0x17E, 0x17A, 0x17C});
  put("y", {0xFD, 0xFF});
  put("d", {0x111, 0x10F});
  put("r", {0x159});
  put("l", {0x142, 0x13E, 0x13A});
  put("ss", {0xDF});
  return table;
}

constexpr FoldTable kFold = makeFoldTable();

// The "\s" class of the ECMAScript dialect: narrower than QChar::isSpace,
// which also matches U+0085 and U+180E.
constexpr bool isRegexSpace(char32_t cp) noexcept {
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  switch (cp) {
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// Trimming also removes U+0085, which "\s" leaves inside the text.
constexpr bool isTrimmedOnly(char32_t cp) noexcept { return cp == 0x0085; }

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCapitalIWithDot = 0x0130;

// Decodes one code point at `pos` and advances it; malformed input gives U+FFFD
// and skips one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  // Only these three lead ranges can start a valid sequence. The per-length minimum then rejects
  // overlong three- and four-byte forms, and the later check rejects surrogates and values past
  // U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // Example: the bytes E2 82 at the end of the text are too short, so they give U+FFFD and advance
  // one byte; the stray 82 then gives a second U+FFFD.
  if (pos + length > text.size()) {
    ++pos;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Builds the output one code point at a time, holding back a single space
// until a following non-space shows it is not trailing.
class Collector {
 public:
  explicit Collector(std::size_t capacity) { out_.reserve(capacity); }

  // The held space is a single flag, so a run of several spaces yields one space; while nothing
  // has been written yet, leading space is dropped.
  void space() noexcept { pendingSpace_ = !out_.empty(); }
  void ascii(char c) {
    flush();
    out_.push_back(c);
  }
  void text(const char* s) {
    flush();
    out_.append(s);
  }
  void codePoint(char32_t cp) {
    flush();
    appendUtf8(out_, cp);
  }
  void trimmedOnly(char32_t cp) {
    // U+0085 at the start is dropped like a leading space, but inside the text it is kept as
    // written.
    if (!out_.empty()) codePoint(cp);
  }
  std::string finish() && {
    // Trailing U+0085 is trimmed as well, with any space before it.
    for (;;) {
      // Example: "a", a space, U+0085 and a space leave out_ as "a " plus U+0085, with a space
      // held. The loop strips U+0085 and then the space, giving "a".
      const std::size_t n = out_.size();
      if (n >= 1 && out_[n - 1] == ' ') {
        out_.pop_back();
      } else if (n >= 2 && out_[n - 2] == '\xC2' && out_[n - 1] == '\x85') {
        out_.resize(n - 2);
      } else {
        break;
      }
    }
    return std::move(out_);
  }

 private:
  // Emits the held space just before the next non-space, which is why every appending method calls
  // this first.
  void flush() {
    if (pendingSpace_) out_.push_back(' ');
    pendingSpace_ = false;
  }

  std::string out_;
  bool pendingSpace_ = false;
};

}  // namespace

std::string TextNormalizer::normalize(std::string_view text) {
  // The reservation is only a hint: the two-code-point case below writes three bytes for a
  // two-byte input, so the string may still grow.
  Collector out(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // ASCII skips decoding: A to Z are lowered here, and the six ASCII white-space bytes take the
    // space path.
    if (byte < 0x80) {
      ++pos;
      if (isRegexSpace(byte)) {
        out.space();
      } else {
        out.ascii(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
      }
      continue;
    }
    const char32_t decoded = decodeUtf8(text, pos);
    // This is checked before QChar::toLower, which returns a single code point and so cannot
    // produce this two-code-point lowering.
    if (decoded == kCapitalIWithDot) {
      // The one unconditional lower-casing that yields two code points.
      out.text("i\u0307");
      continue;
    }
    const char32_t cp = QChar::toLower(decoded);
    if (isRegexSpace(cp)) {
      out.space();
    } else if (isTrimmedOnly(cp)) {
      out.trimmedOnly(cp);
    } else if (cp >= kFoldFirst && cp <= kFoldLast && kFold[cp - kFoldFirst] != nullptr) {
      out.text(kFold[cp - kFoldFirst]);
    } else {
      out.codePoint(cp);
    }
  }
  return std::move(out).finish();
}

QString TextNormalizer::normalize(const QString& text) {
  // Round-trips through UTF-8 so both overloads share one folding; fromStdString reads the result
  // back as UTF-8.
  const QByteArray utf8 = text.toUtf8();
  return QString::fromStdString(
      normalize(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

}  // namespace kelv
