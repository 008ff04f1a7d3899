#include "data/parsers/m3u_parser.h"

#include "core/utils/lenient_number.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/utf8_text.h"
#include "data/parsers/line_file_reader.h"
#include "data/parsers/stream_url.h"

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kelv {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

consteval std::array<bool, 256> makeKeyChars() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = Utf8Text::isAsciiWord(static_cast<unsigned char>(c)) || c == '-';
  return table;
}

// Attribute-name characters: A-Z a-z 0-9 _ -
constexpr std::array<bool, 256> kKeyChars = makeKeyChars();

bool isKeyChar(unsigned char c) noexcept { return kKeyChars[c]; }

void setPair(M3uEntry::Pairs& pairs, std::string key, std::string_view value) {
  for (auto& [k, v] : pairs) {
    if (k == key) {
      v.assign(value);
      return;
    }
  }
  pairs.emplace_back(std::move(key), std::string(value));
}

// End of a run of characters outside "\s" and ",", starting at `pos`.
std::size_t unquotedValueEnd(std::string_view rest, std::size_t pos) noexcept {
  while (pos < rest.size()) {
    const auto c = static_cast<unsigned char>(rest[pos]);
    if (c == ',') break;
    if (c < 0x80) {
      if ((c >= 0x09 && c <= 0x0D) || c == ' ') break;
      ++pos;
    } else {
      if (Utf8Text::regexSpaceAt(rest, pos) > 0) break;
      ++pos;
    }
  }
  return pos;
}

// Sets attributes by name; past a handful it keeps an index, so that a line
// with tens of thousands of attributes stays linear.
class AttributeSetter {
 public:
  explicit AttributeSetter(M3uEntry::Pairs& out) : out_(out) {}

  void set(std::string key, std::string_view value) {
    if (out_.size() < kScanLimit) {
      setPair(out_, std::move(key), value);
      return;
    }
    if (index_.empty()) {
      for (std::size_t i = 0; i < out_.size(); ++i) index_.emplace(out_[i].first, i);
    }
    const auto [it, added] = index_.try_emplace(key, out_.size());
    if (!added) {
      out_[it->second].second.assign(value);
      return;
    }
    out_.emplace_back(std::move(key), std::string(value));
  }

 private:
  static constexpr std::size_t kScanLimit = 16;
  M3uEntry::Pairs& out_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The attributes of the text after the colon of an #EXTINF line: each
// key=value or key="value", left to right, the later duplicate winning.
void readAttributes(std::string_view rest, M3uEntry::Pairs& out) {
  AttributeSetter setter(out);
  std::size_t i = 0;
  const std::size_t n = rest.size();
  while (i < n) {
    if (!isKeyChar(static_cast<unsigned char>(rest[i]))) {
      ++i;
      continue;
    }
    const std::size_t keyStart = i;
    while (i < n && isKeyChar(static_cast<unsigned char>(rest[i]))) ++i;
    if (i >= n || rest[i] != '=') continue;
    const std::string_view key = rest.substr(keyStart, i - keyStart);
    const std::size_t valueStart = i + 1;
    if (valueStart < n && rest[valueStart] == '"') {
      const std::size_t close = rest.find('"', valueStart + 1);
      if (close != std::string_view::npos) {
        std::string lowerKey(key);
        Utf8Text::lowerAsciiInPlace(lowerKey);
        setter.set(std::move(lowerKey), rest.substr(valueStart + 1, close - valueStart - 1));
        i = close + 1;
        continue;
      }
    }
    const std::size_t valueEnd = unquotedValueEnd(rest, valueStart);
    i = valueEnd;
    // An unquoted value opening with a quote never closes it: ignored.
    if (valueEnd == valueStart || rest[valueStart] == '"') continue;
    std::string lowerKey(key);
    Utf8Text::lowerAsciiInPlace(lowerKey);
    setter.set(std::move(lowerKey), rest.substr(valueStart, valueEnd - valueStart));
  }
}

// The quoted header attribute `name="value"`, trimmed; none when empty.
std::optional<std::string> headerAttribute(std::string_view line, std::string_view name) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(name, from);
    if (at == std::string_view::npos) return std::nullopt;
    from = at + 1;
    const std::size_t open = at + name.size();
    if (line.substr(open, 2) != "=\"") continue;
    const std::size_t close = line.find('"', open + 2);
    if (close == std::string_view::npos) continue;
    const std::string_view value = Utf8Text::trim(line.substr(open + 2, close - open - 2));
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
}

// A 128-bit fingerprint of a de-duplication key.
struct Digest {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
};

// A second 64-bit hash, independent of std::hash: eight bytes per step.
std::uint64_t mixHash(std::string_view bytes) noexcept {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
  std::uint64_t h = 0x2545F4914F6CDD1DULL ^ (bytes.size() * k);
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ (word * k)) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  h = (h ^ (tail * k)) * 0x94D049BB133111EBULL;
  return h ^ (h >> 29);
}

// Open-addressing set of fingerprints: no allocation per key, 16 bytes per
// slot, so de-duplicating a huge playlist stays cheap in time and memory.
class DigestSet {
 public:
  // False when the digest was already present.
  bool insert(Digest d) {
    if (d.a == 0 && d.b == 0) d.b = 1;  // all-zero marks an empty slot
    if ((size_ + 1) * 4 > table_.size() * 3) grow();
    return place(table_, d) && (++size_, true);
  }

 private:
  static bool place(std::vector<Digest>& table, Digest d) noexcept {
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = d.a & mask;; i = (i + 1) & mask) {
      Digest& entry = table[i];
      if (entry.a == 0 && entry.b == 0) {
        entry = d;
        return true;
      }
      if (entry.a == d.a && entry.b == d.b) return false;
    }
  }

  void grow() {
    std::vector<Digest> bigger(table_.empty() ? 1024 : table_.size() * 2);
    for (const Digest& d : table_) {
      if (d.a != 0 || d.b != 0) place(bigger, d);
    }
    table_.swap(bigger);
  }

  std::vector<Digest> table_;
  std::size_t size_ = 0;
};

// Parser state across lines: the pending #EXTINF, its headers and the
// de-duplication keys, kept as 128-bit fingerprints (two independent 64-bit
// hashes) so that their memory stays small on huge playlists.
class LineParser {
 public:
  explicit LineParser(const M3uParser::Sink& sink) : sink_(sink) {}

  void line(std::string_view raw) {
    // The limit applies to the line as read, so that the file reader, which
    // cannot hold more, and the in-memory parser judge every line alike.
    const std::string_view body = raw.ends_with('\r') ? raw.substr(0, raw.size() - 1) : raw;
    if (body.size() > M3uParser::kMaxLineBytes) {
      unusableLine();
      return;
    }
    const std::string_view text = Utf8Text::trim(raw);
    if (text.empty()) return;
    if (text[0] == '#') {
      directive(text);
    } else {
      urlLine(text);
    }
  }

  void unusableLine() {
    ++result_.skipped;
    clearPending();
  }

  M3uParseResult finish() && {
    if (pending_) ++result_.skipped;
    return std::move(result_);
  }

 private:
  void directive(std::string_view text) {
    if (text.starts_with("#EXTM3U")) {
      if (!result_.epgUrl) {
        result_.epgUrl = headerAttribute(text, "url-tvg");
        if (!result_.epgUrl) result_.epgUrl = headerAttribute(text, "x-tvg-url");
      }
    } else if (text.starts_with("#EXTINF")) {
      if (pending_) ++result_.skipped;
      clearPending();
      if (!parseExtinf(text)) ++result_.skipped;
    } else if (text.starts_with("#EXTVLCOPT:")) {
      option(text.substr(11));
    }
  }

  // Fills the pending title and attributes; false when the line is malformed.
  bool parseExtinf(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view rest = text.substr(colon + 1);
    std::size_t quotes = 0;
    std::size_t lastComma = std::string_view::npos;
    bool inQuotes = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '"') {
        ++quotes;
        inQuotes = !inQuotes;
      } else if (rest[i] == ',' && !inQuotes) {
        lastComma = i;
      }
    }
    if (quotes % 2 != 0) return false;
    pendingAttributes_.reserve(8);
    readAttributes(rest, pendingAttributes_);
    if (lastComma != std::string_view::npos) pendingTitle_.assign(Utf8Text::trim(rest.substr(lastComma + 1)));
    if (pendingTitle_.empty()) {
      for (const auto& [key, value] : pendingAttributes_) {
        if (key == "tvg-name") pendingTitle_ = value;
      }
    }
    pending_ = true;
    return true;
  }

  void option(std::string_view rest) {
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos || eq == 0) return;
    std::string key(Utf8Text::trim(rest.substr(0, eq)));
    Utf8Text::lowerAsciiInPlace(key);
    const std::string_view value = Utf8Text::trim(rest.substr(eq + 1));
    if (key == "http-user-agent") {
      setPair(headers_, "user-agent", value);
    } else if (key == "http-referrer" || key == "http-referer") {
      setPair(headers_, "referrer", value);
    }
  }

  void urlLine(std::string_view text) {
    if (!pending_) {
      ++result_.skipped;
      return;
    }
    std::optional<std::string> url = StreamUrl::normalize(text);
    if (!url) {
      ++result_.skipped;
      clearPending();
      return;
    }
    M3uEntry entry;
    if (!pendingTitle_.empty()) {
      entry.title = std::move(pendingTitle_);
    } else {
      entry.title = StreamUrl::lastPathSegment(*url).value_or(*url);
    }
    entry.url = std::move(*url);
    entry.attributes = std::move(pendingAttributes_);
    entry.headers = std::move(headers_);
    clearPending();
    if (isNew(entry)) sink_(std::move(entry));
  }

  bool isNew(const M3uEntry& entry) {
    key_ = TextNormalizer::normalize(entry.title);
    key_.push_back('|');
    key_.append(entry.url);
    return seen_.insert(Digest{std::hash<std::string_view>{}(key_), mixHash(key_)});
  }

  void clearPending() {
    pending_ = false;
    pendingTitle_.clear();
    pendingAttributes_.clear();
    headers_.clear();
  }

  const M3uParser::Sink& sink_;
  M3uParseResult result_;
  bool pending_ = false;
  std::string pendingTitle_;
  M3uEntry::Pairs pendingAttributes_;
  M3uEntry::Pairs headers_;
  std::string key_;
  DigestSet seen_;
};

// Calls `onLine` for each line of `text`, split at "\n" (with any "\r"
// before it left for trimming).
template <class OnLine>
void forEachLine(std::string_view text, OnLine&& onLine) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    if (!found) {
      if (start < text.size()) onLine(text.substr(start));
      return;
    }
    const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    onLine(text.substr(start, end - start));
    start = end + 1;
  }
}

M3uParseResult collect(const std::function<void(LineParser&)>& run) {
  std::vector<M3uEntry> entries;
  const M3uParser::Sink sink = [&entries](M3uEntry&& entry) { entries.push_back(std::move(entry)); };
  LineParser parser(sink);
  run(parser);
  M3uParseResult result = std::move(parser).finish();
  result.entries = std::move(entries);
  return result;
}

void readFile(const std::filesystem::path& path, LineParser& parser) {
  // One byte more for a CR before the line end; the parser checks the rest.
  LineFileReader(path, M3uParser::kMaxLineBytes + 1)
      .read([&parser](std::string_view line) { parser.line(line); }, [&parser] { parser.unusableLine(); });
}

}  // namespace

std::string M3uParser::decodeBytes(std::string_view bytes) {
  if (Utf8Text::isValid(bytes)) return std::string(bytes);
  std::string text;
  // A UTF-8 signature stays a byte-order mark even when the rest is Latin-1.
  if (bytes.starts_with(kBom)) {
    text.append(kBom);
    bytes.remove_prefix(kBom.size());
  }
  Utf8Text::appendLatin1(text, bytes);
  return text;
}

M3uParseResult M3uParser::parse(std::string_view text) {
  return collect([text](LineParser& parser) {
    forEachLine(text, [&parser](std::string_view line) { parser.line(line); });
  });
}

M3uParseResult M3uParser::parseBytes(std::string_view bytes) {
  if (Utf8Text::isValid(bytes)) return parse(bytes);
  return parse(decodeBytes(bytes));
}

M3uParseResult M3uParser::parseFile(const std::filesystem::path& path) {
  return collect([&path](LineParser& parser) { readFile(path, parser); });
}

M3uParseResult M3uParser::parseFile(const std::filesystem::path& path, const Sink& sink) {
  LineParser parser(sink);
  readFile(path, parser);
  return std::move(parser).finish();
}

}  // namespace kelv
