/*
 * Recognises series episodes in playlist titles, group titles and URLs by matching hand-written
 * patterns on UTF-8 bytes. Text pairs a title with a case-folded copy of the same byte length, so
 * each matcher tests offsets in the folded copy and returns a Numbering whose start and end also
 * index the original. search tries one matcher at every byte offset and keeps the first hit.
 * parseTitle tries the strong forms first, then the "NxM" form, then a bare episode word, and
 * fromMatch splits the title around the hit into show and episode titles. Group titles are checked
 * with seriesGroupAt at each offset, and URLs by a lower-cased "/series/" search.
 */
#include "data/parsers/series_classifier.h"

#include "core/utils/uri_text.h"
#include "core/utils/utf8_text.h"

#include <QChar>
#include <QList>
#include <QString>

#include <array>

namespace kelv {

namespace {

// A lower-cased copy of a title with the same byte length, so that positions
// found in it index the original text. Folds ASCII, Latin-1 and basic
// Cyrillic capitals: all that the patterns' words need.
std::string foldCase(std::string_view text) {
  // Each fold either raises an ASCII byte by 32, shifts a continuation byte under the same lead
  // byte, or swaps lead 0xD0 for 0xD1, so the byte count never changes.
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (i + 1 < out.size()) {
      // After a two-byte fold the loop still visits the continuation byte as `c`, but its value
      // (0x80–0xBF) is neither an ASCII capital nor a lead byte, so it is never folded twice.
      auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
        next = static_cast<unsigned char>(next + 0x20);
      } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
        next = static_cast<unsigned char>(next + 0x20);
      } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
        // The upper part of the 0xD0 capitals moves to lead 0xD1: for example, D0 A0 becomes D1
        // 80.
        out[i] = static_cast<char>(0xD1);
        next = static_cast<unsigned char>(next - 0x20);
      } else if (c == 0xD0 && next >= 0x80 && next <= 0x8F) {
        // For example, D0 81 becomes D1 91 (0x81 + 0x10).
        out[i] = static_cast<char>(0xD1);
        next = static_cast<unsigned char>(next + 0x10);
      }
    }
  }
  return out;
}

// `original_` is only a view, so the string passed in must outlive the Text; every query reads the
// folded copy.
class Text {
 public:
  explicit Text(std::string_view original) : original_(original), folded_(foldCase(original)) {}

  [[nodiscard]] std::size_t size() const noexcept { return folded_.size(); }
  [[nodiscard]] std::string_view original() const noexcept { return original_; }

  // Positions past the end count as non-word, so boundary() also works at both ends of the text.
  [[nodiscard]] bool word(std::size_t pos) const noexcept {
    return pos < folded_.size() && Utf8Text::isAsciiWord(static_cast<unsigned char>(folded_[pos]));
  }
  [[nodiscard]] bool digit(std::size_t pos) const noexcept {
    return pos < folded_.size() && folded_[pos] >= '0' && folded_[pos] <= '9';
  }
  // "\b" of an ASCII-only dialect.
  [[nodiscard]] bool boundary(std::size_t pos) const noexcept {
    // Before position 0 counts as non-word. For "ab c" (size 4) this is true at 0, 2, 3 and 4, and
    // false at 1.
    return (pos > 0 && word(pos - 1)) != word(pos);
  }
  // A word of the dialect or a Latin, Greek or Cyrillic letter.
  [[nodiscard]] bool letterBefore(std::size_t pos) const noexcept {
    if (pos == 0) return false;
    // Only a two-byte sequence that ends just before `pos` is checked; longer UTF-8 sequences
    // never count as letters here.
    return word(pos - 1) || (pos >= 2 && isLetterCodePoint(pos - 2, 2));
  }
  [[nodiscard]] bool letterAt(std::size_t pos) const noexcept {
    if (word(pos)) return true;
    return pos + 1 < folded_.size() && isLetterCodePoint(pos, 2);
  }
  // Matches a lower-case literal at `pos`; returns the position after it.
  [[nodiscard]] std::optional<std::size_t> literal(std::size_t pos, std::string_view lower) const noexcept {
    // The comparison runs against the folded text, so `lower` must already be in folded form; a
    // capital in it never matches.
    if (pos + lower.size() > folded_.size() || folded_.compare(pos, lower.size(), lower) != 0) {
      return std::nullopt;
    }
    return pos + lower.size();
  }
  [[nodiscard]] bool at(std::size_t pos, char c) const noexcept {
    return pos < folded_.size() && folded_[pos] == c;
  }
  // Length of the white-space character ("\s") at `pos`.
  [[nodiscard]] std::size_t space(std::size_t pos) const noexcept {
    // Returns 0 when no white space is there, which ends the skip loops below.
    return Utf8Text::regexSpaceAt(folded_, pos);
  }
  // Length of the separator character at `pos`: white space, - – — : | . _ /
  [[nodiscard]] std::size_t separator(std::size_t pos) const noexcept {
    if (pos >= folded_.size()) return 0;
    const char c = folded_[pos];
    if (c == '-' || c == ':' || c == '|' || c == '.' || c == '_' || c == '/') return 1;
    // The two three-byte sequences are the UTF-8 en and em dashes.
    if (folded_.compare(pos, 3, "\xE2\x80\x93") == 0 || folded_.compare(pos, 3, "\xE2\x80\x94") == 0)
      return 3;
    return space(pos);
  }
  [[nodiscard]] std::size_t skipSpaces(std::size_t pos) const noexcept {
    while (const std::size_t n = space(pos)) pos += n;
    return pos;
  }
  [[nodiscard]] std::size_t skipSeparators(std::size_t pos) const noexcept {
    while (const std::size_t n = separator(pos)) pos += n;
    return pos;
  }
  // Digits at `pos`, at most `max` of them.
  [[nodiscard]] std::size_t digits(std::size_t pos, std::size_t max) const noexcept {
    std::size_t n = 0;
    while (n < max && digit(pos + n)) ++n;
    return n;
  }
  [[nodiscard]] std::int64_t number(std::size_t pos, std::size_t length) const noexcept {
    std::int64_t value = 0;
    // There is no overflow check; every caller passes a length of at most 3 digits.
    for (std::size_t i = 0; i < length; ++i) value = value * 10 + (folded_[pos + i] - '0');
    return value;
  }

 private:
  [[nodiscard]] bool isLetterCodePoint(std::size_t pos, std::size_t n) const noexcept {
    // Only two-byte sequences with a lead byte of 0xC3–0xD4 can qualify. The code point is rebuilt
    // from 5 + 6 payload bits: for example, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    if (n != 2 || pos + 1 >= folded_.size()) return false;
    const auto b0 = static_cast<unsigned char>(folded_[pos]);
    const auto b1 = static_cast<unsigned char>(folded_[pos + 1]);
    if ((b1 & 0xC0) != 0x80 || b0 < 0xC3 || b0 > 0xD4) return false;
    const char32_t cp = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
    if (cp == 0xD7 || cp == 0xF7) return false;
    // The ranges cover Latin-1 letters through Latin Extended-B, Greek, and Cyrillic with its
    // supplement.
    return (cp >= 0xC0 && cp <= 0x24F) || (cp >= 0x370 && cp <= 0x3FF) || (cp >= 0x400 && cp <= 0x52F);
  }

  std::string_view original_;
  std::string folded_;
};

// One found numbering: where it starts and ends, and its numbers.
struct Numbering {
  // start and end are byte offsets into the title; episodeDigits sets end and episode. Each
  // matcher sets season itself, and bare episode words use 1.
  std::size_t start = 0;
  std::size_t end = 0;
  std::int64_t season = 1;
  std::int64_t episode = 0;
};

// A word of the patterns; the ones opening with a non-ASCII letter use a
// letter-aware boundary in place of "\b".
struct Word {
  std::string_view lower;
  // Reads lower[0], so every word in the tables must be non-empty, which all of them are.
  [[nodiscard]] bool asciiStart() const noexcept { return static_cast<unsigned char>(lower[0]) < 0x80; }
};

bool wordStartOk(const Text& t, std::size_t pos, const Word& w) {
  return w.asciiStart() ? t.boundary(pos) && t.word(pos) : !t.letterBefore(pos);
}

// Tried in this order at each offset; strongLongAt returns from the first season word that leads
// on to an episode number.
constexpr std::array<Word, 7> kSeasonWords{{{"season"},
                                            {"sezon"},
                                            {"temporada"},
                                            {"staffel"},
                                            {"saison"},
                                            {"stagione"},
                                            {"\xD1\x81\xD0\xB5\xD0\xB7\xD0\xBE\xD0\xBD"}}};
// These words get no start check of their own: strongLongAt looks for them only at offsets that
// follow at least one non-word byte.
constexpr std::array<Word, 7> kEpisodeWordsStrong{{{"episode"},
                                                   {"b\xC3\xB6l\xC3\xBCm"},
                                                   {"episodio"},
                                                   {"folge"},
                                                   {"\xC3\xA9pisode"},
                                                   {"\xD1\x81\xD0\xB5\xD1\x80\xD0\xB8\xD1\x8F"},
                                                   {"ep"}}};
// Same words as the strong list, with "ep" moved to third. The first word in the list that is
// followed by a usable number wins at a given offset.
constexpr std::array<Word, 7> kEpisodeWordsWeak{{{"episode"},
                                                 {"b\xC3\xB6l\xC3\xBCm"},
                                                 {"ep"},
                                                 {"episodio"},
                                                 {"folge"},
                                                 {"\xC3\xA9pisode"},
                                                 {"\xD1\x81\xD0\xB5\xD1\x80\xD0\xB8\xD1\x8F"}}};

// "(\d{1,max})\b" at `pos`, longest first.
std::optional<Numbering> episodeDigits(const Text& t, std::size_t pos, std::size_t max, Numbering n) {
  // Tries the longest digit run first and backs off until a boundary follows. A run such as "1234"
  // with max 3 never matches, because a digit always follows every shorter prefix.
  for (std::size_t len = t.digits(pos, max); len >= 1; --len) {
    if (t.boundary(pos + len)) {
      n.episode = t.number(pos, len);
      n.end = pos + len;
      return n;
    }
  }
  return std::nullopt;
}

// "\.?\s*(\d{1,3})\b" after an episode word.
std::optional<Numbering> afterEpisodeWord(const Text& t, std::size_t pos, Numbering n) {
  // Tries with the dot consumed first, as the regex would; the second try, starting on the dot
  // itself, finds no digits there.
  if (t.at(pos, '.')) {
    if (auto m = episodeDigits(t, t.skipSpaces(pos + 1), 3, n)) return m;
  }
  return episodeDigits(t, t.skipSpaces(pos), 3, n);
}

template <std::size_t N>
std::optional<Numbering> episodeWordThenNumber(const Text& t, std::size_t pos,
                                               const std::array<Word, N>& words, Numbering n) {
  for (const Word& w : words) {
    // "ep" is also a prefix of "episode" and "episodio". A wrong prefix fails at the digits and
    // the loop goes on to the next word.
    if (const auto after = t.literal(pos, w.lower)) {
      if (auto m = afterEpisodeWord(t, *after, n)) return m;
    }
  }
  return std::nullopt;
}

// \bS(\d{1,2})SEP*E(?:P)?(\d{1,3})\b
std::optional<Numbering> strongShortAt(const Text& t, std::size_t q) {
  // Compares against 's' in the folded text, so "S01E02" and "s01e02" both match; the boundary
  // rejects a word character just before it.
  if (!t.at(q, 's') || !t.boundary(q)) return std::nullopt;
  for (std::size_t len = t.digits(q + 1, 2); len >= 1; --len) {
    // SEP* between the season and 'E': for example, "S01 - E02" reaches 'e' after skipping " - ".
    const std::size_t e = t.skipSeparators(q + 1 + len);
    if (!t.at(e, 'e')) continue;
    const Numbering n{q, 0, t.number(q + 1, len), 0};
    // "EP" is tried before a plain "E", so "S01EP05" gives episode 5. "S01EP" with no digits fails
    // in both branches.
    if (t.at(e + 1, 'p')) {
      if (auto m = episodeDigits(t, e + 2, 3, n)) return m;
    }
    if (auto m = episodeDigits(t, e + 1, 3, n)) return m;
  }
  return std::nullopt;
}

// \b(Season|…)\s*(\d{1,2})\W+(Episode|…)\.?\s*(\d{1,3})\b
std::optional<Numbering> strongLongAt(const Text& t, std::size_t q) {
  // A first-byte filter: the season words start with 's', 't' ("temporada") or the lead byte 0xD1.
  if (!t.at(q, 's') && !t.at(q, 't') && !t.at(q, '\xD1')) return std::nullopt;
  for (const Word& w : kSeasonWords) {
    if (!wordStartOk(t, q, w)) continue;
    const auto after = t.literal(q, w.lower);
    if (!after) continue;
    const std::size_t digitsAt = t.skipSpaces(*after);
    for (std::size_t len = t.digits(digitsAt, 2); len >= 1; --len) {
      const std::size_t runStart = digitsAt + len;
      std::size_t runEnd = runStart;
      while (runEnd < t.size() && !t.word(runEnd)) ++runEnd;
      const Numbering n{q, 0, t.number(digitsAt, len), 0};
      // Each start from the run's end back to one byte past its beginning is tried, so at least
      // one non-word byte always separates the season digits from the episode word.
      for (std::size_t s = runEnd; s > runStart; --s) {
        if (auto m = episodeWordThenNumber(t, s, kEpisodeWordsStrong, n)) return m;
      }
    }
  }
  return std::nullopt;
}

// \b(\d{1,2})x(\d{1,3})\b
std::optional<Numbering> weakCrossAt(const Text& t, std::size_t q) {
  // For example, "2x10" gives season 2, episode 10. A letter or digit before the first digit fails
  // the boundary test.
  if (!t.digit(q) || !t.boundary(q)) return std::nullopt;
  for (std::size_t len = t.digits(q, 2); len >= 1; --len) {
    if (!t.at(q + len, 'x')) continue;
    if (auto m = episodeDigits(t, q + len + 1, 3, Numbering{q, 0, t.number(q, len), 0})) return m;
  }
  return std::nullopt;
}

// \b(Episode|…)\.?\s*(\d{1,3})\b, no season
std::optional<Numbering> weakWordAt(const Text& t, std::size_t q) {
  // A first-byte filter for the episode words: 'e', 'b', 'f' and the lead bytes 0xC3 and 0xD1.
  if (!t.at(q, 'e') && !t.at(q, 'b') && !t.at(q, 'f') && !t.at(q, '\xC3') && !t.at(q, '\xD1')) {
    return std::nullopt;
  }
  for (const Word& w : kEpisodeWordsWeak) {
    if (!wordStartOk(t, q, w)) continue;
    if (const auto after = t.literal(q, w.lower)) {
      if (auto m = afterEpisodeWord(t, *after, Numbering{q, 0, 1, 0})) return m;
    }
  }
  return std::nullopt;
}

template <class At>
std::optional<Numbering> search(const Text& t, At at) {
  // The first offset where the matcher succeeds wins, even if a later offset would give a longer
  // match.
  for (std::size_t q = 0; q < t.size(); ++q) {
    if (auto m = at(t, q)) return m;
  }
  return std::nullopt;
}

std::optional<Numbering> strongSearch(const Text& t) {
  // The short form is searched over the whole title before the long form, so "Season 1 Episode 2
  // S03E04" gives season 3, episode 4.
  if (auto m = search(t, strongShortAt)) return m;
  return search(t, strongLongAt);
}

// Separator runs at both ends removed, then white space.
std::string clean(std::string_view text) {
  const Text t(text);
  // A Text is built here so that separator() can see the dashes and white space of the raw text.
  const std::size_t begin = t.skipSeparators(0);
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t n = 0;
    // Tries 1-, 2- and 3-byte separators that end at `end`, so a trailing en or em dash is removed
    // as a whole three-byte unit.
    for (std::size_t len = 1; len <= 3 && len <= end - begin; ++len) {
      if (t.separator(end - len) == len) {
        n = len;
        break;
      }
    }
    if (n == 0) break;
    end -= n;
  }
  return std::string(Utf8Text::trim(text.substr(begin, end - begin)));
}

// Whether any code point of `text` is a letter or a digit (of any script).
bool hasLetterOrDigit(std::string_view text) {
  for (const char c : text) {
    // The fast path handles ASCII letters and digits; the underscore is excluded because it is
    // neither a letter nor a digit.
    if (Utf8Text::isAsciiWord(static_cast<unsigned char>(c)) && c != '_') return true;
  }
  // Non-ASCII text falls back to Qt's Unicode categories for each code point.
  const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (const char32_t cp : wide.toUcs4()) {
    if (QChar::isLetterOrNumber(cp)) return true;
  }
  return false;
}

// The rest after a bracketed marker ("❰2x1❱ Клон") without the marker's
// closing half.
std::string withoutClosingMarks(const std::string& rest) {
  const QString wide = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
  qsizetype i = 0;
  while (i < wide.size()) {
    // Surrogate pairs are joined so that characters outside the BMP get their real category.
    const char32_t cp = wide.at(i).isHighSurrogate() && i + 1 < wide.size()
                            ? QChar::surrogateToUcs4(wide.at(i), wide.at(i + 1))
                            : wide.at(i).unicode();
    const QChar::Category category = QChar::category(cp);
    // Stops at the first character that is neither closing punctuation nor a final quote mark.
    if (category != QChar::Punctuation_Close && category != QChar::Punctuation_FinalQuote) break;
    i += QChar::requiresSurrogates(cp) ? 2 : 1;
  }
  return clean(wide.mid(i).toStdString());
}

EpisodeMatch fromMatch(std::string_view title, const Numbering& n) {
  // For example, "Show - S01E02 - Pilot" gives show "Show" and rest "Pilot" once separators are
  // removed at both ends.
  std::string show = clean(title.substr(0, n.start));
  std::string rest = clean(title.substr(n.end));
  // Marks before the numbering ("❰2x1❱ Клон") name no show: every show of a
  // list written that way would otherwise land in one series named "❰".
  if (!show.empty() && !hasLetterOrDigit(show)) {
    show.clear();
    rest = withoutClosingMarks(rest);
  }
  EpisodeMatch match;
  match.season = n.season;
  match.episode = n.episode;
  if (show.empty()) {
    // With no show, the rest becomes the show title; if both are empty (the title is only
    // "S01E02"), the whole trimmed title is used.
    match.showTitle = rest.empty() ? std::string(title) : std::move(rest);
  } else {
    match.showTitle = std::move(show);
    if (!rest.empty()) match.episodeTitle = std::move(rest);
  }
  return match;
}

bool groupWordEndOk(const Text& t, std::size_t pos, bool asciiEnd) {
  // ASCII-ending words need a real "\b" followed by a non-word byte; non-ASCII endings only need
  // no letter after them.
  return asciiEnd ? t.boundary(pos) && !t.word(pos) : !t.letterAt(pos);
}

// [\s_-]? between "tv"/"box" and the next word: every choice is tried.
template <class Rest>
bool optionalGap(const Text& t, std::size_t pos, Rest rest) {
  // Consumes '_', '-' or one white-space character first, then tries with no gap. So "tvshows",
  // "tv shows" and "tv-show" all match.
  if (t.at(pos, '_') || t.at(pos, '-')) {
    if (rest(pos + 1)) return true;
  } else if (const std::size_t n = t.space(pos)) {
    if (rest(pos + n)) return true;
  }
  return rest(pos);
}

// Word then an optional plural ending, each choice followed by "\b".
bool wordWithOptional(const Text& t, std::size_t pos, std::string_view word, std::string_view optional,
                      bool asciiEnd) {
  // The plural is tried first, then the bare word. For example, "showcase" fails both, because a
  // letter follows each ending.
  const auto after = t.literal(pos, word);
  if (!after) return false;
  if (const auto longer = t.literal(*after, optional); longer && groupWordEndOk(t, *longer, asciiEnd))
    return true;
  return groupWordEndOk(t, *after, asciiEnd);
}

bool seriesGroupAt(const Text& t, std::size_t q) {
  static constexpr std::string_view kSerial = "\xD1\x81\xD0\xB5\xD1\x80\xD0\xB8\xD0\xB0\xD0\xBB";
  // The non-ASCII word is checked before the ASCII boundary gate below, because its first byte is
  // not an ASCII word character.
  if (!t.letterBefore(q) && wordWithOptional(t, q, kSerial, "\xD1\x8B", false)) return true;
  if (!t.boundary(q) || !t.word(q)) return false;
  // Only the end boundary decides between these words; for example, "serie" fails on "series" but
  // "series" itself succeeds.
  for (const std::string_view w : {"series", "serie", "s\xC3\xA9ries", "serien", "seriale"}) {
    const auto after = t.literal(q, w);
    if (after && groupWordEndOk(t, *after, true)) return true;
  }
  if (wordWithOptional(t, q, "dizi", "ler", true)) return true;
  if (wordWithOptional(t, q, "show", "s", true)) return true;
  if (wordWithOptional(t, q, "anime", "s", true)) return true;
  if (const auto tv = t.literal(q, "tv")) {
    if (optionalGap(t, *tv, [&](std::size_t p) { return wordWithOptional(t, p, "show", "s", true); }))
      return true;
  }
  if (const auto box = t.literal(q, "box")) {
    if (optionalGap(t, *box, [&](std::size_t p) { return wordWithOptional(t, p, "set", "s", true); }))
      return true;
  }
  return false;
}

}  // namespace

std::optional<EpisodeMatch> SeriesClassifier::parseTitle(std::string_view title) {
  // The title is trimmed first, so the match offsets and the titles built by fromMatch refer to
  // the trimmed text.
  const std::string_view trimmed = Utf8Text::trim(title);
  const Text t(trimmed);
  // Order of precedence: strong numbering, then "NxM", then a bare episode word with season 1.
  // Returns nullopt if none of them match.
  if (auto m = strongSearch(t)) return fromMatch(trimmed, *m);
  if (auto m = search(t, weakCrossAt)) return fromMatch(trimmed, *m);
  if (auto m = search(t, weakWordAt)) return fromMatch(trimmed, *m);
  return std::nullopt;
}

bool SeriesClassifier::hasStrongNumbering(std::string_view title) {
  return strongSearch(Text(title)).has_value();
}

bool SeriesClassifier::looksLikeSeriesUrl(std::string_view url) {
  const UriParts parts = UriText::split(url);
  // When the port does not parse, the whole URL is searched instead of its path.
  const bool parses = !parts.port || UriText::isValidPort(*parts.port);
  std::string haystack(parses ? parts.path : url);
  // Lower-casing makes the "/series/" search case-insensitive for ASCII.
  Utf8Text::lowerAsciiInPlace(haystack);
  return haystack.find("/series/") != std::string::npos;
}

bool SeriesClassifier::SeriesGroupPattern::hasMatch(std::string_view groupTitle) const {
  const Text t(groupTitle);
  // Every byte offset is a candidate start; for example, "Kids TV Shows" matches at the offset of
  // "TV".
  for (std::size_t q = 0; q < t.size(); ++q) {
    if (seriesGroupAt(t, q)) return true;
  }
  return false;
}

}  // namespace kelv
