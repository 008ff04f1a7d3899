/*
 * Turns an XMLTV document into EpgProgram values through expat without holding the whole document.
 * The reader's State keeps a stack of open programme elements. Each one collects its channel,
 * start and stop attributes, the text of its first title, desc and category children, and every
 * episode-num. When a programme's end tag arrives, toProgram checks and trims what was gathered,
 * passes a complete programme to the sink, and drops the context. Callbacks run inside XML_Parse,
 * so a thrown exception is stored, the parser is stopped, and check rethrows it once XML_Parse
 * returns. parse and parseFile build a reader, feed it the bytes and call finish last.
 */
#include "data/parsers/xmltv_parser.h"

#include "core/errors/app_failure.h"
#include "core/utils/lenient_number.h"
#include "core/utils/utf8_text.h"

#include <expat.h>
#include <unicode/ucnv.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <system_error>

namespace kelv {

namespace {

// Size of each read in parseFile; one buffer of this size is reused for the whole file.
constexpr std::size_t kChunkBytes = 1 << 20;
// Season and episode numbers beyond this are not numbering but noise.
constexpr std::int64_t kMaxEpisodeNumber = 1'000'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date (any year).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
  // Years are counted from March so that the leap day falls at the end of a year; January and
  // February belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // Splits the year into 400-year eras of 146097 days each; subtracting 399 makes the division
  // round down for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March. (153*k+2)/5 gives the days before month k of that
  // March-based year; for example, k=10 (January) gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count of 1970-01-01 from the era origin, 0000-03-01. Tracing 1970-01-01:
  // y=1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The caller must already have checked that both characters are digits and in range; nothing is
// checked here.
int twoDigits(std::string_view s, std::size_t at) noexcept { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// One episode-num child: its system attribute, if present, and its collected text.
struct EpisodeNum {
  std::optional<std::string> system;
  std::string text;
};

// One open "programme" element and the child texts read so far.
struct ProgrammeContext {
  // Element depth of the programme's own tag. Children one level deeper are read as fields, and
  // the end tag at this depth completes the programme.
  int depth = 0;
  // Attribute values as found; a missing or empty channel and unreadable times are rejected later,
  // by toProgram.
  std::optional<std::string> channel;
  std::optional<std::string> start;
  std::optional<std::string> stop;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::vector<EpisodeNum> episodeNums;
  // The field whose text is being read, by name: contexts move when the
  // stack of open programmes grows, so no pointer into them is kept.
  enum class Field { none, title, description, category, episodeNum } capture = Field::none;
  // Depth of the element whose text is being captured; the end tag at this depth ends the capture.
  int captureDepth = 0;

  // startElement emplaces the optional, or pushes an EpisodeNum, before it sets capture, so each
  // dereference here has a value. Returns nullptr when nothing is being captured.
  std::string* captureTarget() noexcept {
    switch (capture) {
      case Field::title:
        return &*title;
      case Field::description:
        return &*description;
      case Field::category:
        return &*category;
      case Field::episodeNum:
        return &episodeNums.back().text;
      case Field::none:
        break;
    }
    return nullptr;
  }
};

// Once out holds kMaxFieldBytes, any further text is dropped.
void appendBounded(std::string& out, std::string_view text) {
  if (out.size() >= XmltvParser::kMaxFieldBytes) return;
  std::size_t room = XmltvParser::kMaxFieldBytes - out.size();
  // The cut point moves back past UTF-8 continuation bytes (10xxxxxx) so that no character is
  // split. For example, with room 1 and text that starts with a two-byte character, text[1] is a
  // continuation byte, room drops to 0, and nothing is appended.
  if (text.size() > room) {
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80) --room;
    text = text.substr(0, room);
  }
  out.append(text);
}

// Gives none both for a missing text and for one that is blank after trimming.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = Utf8Text::trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Gives none when the value is unreadable or beyond ±kMaxEpisodeNumber; that bound also keeps the
// +1 in episodeLabel far from overflow.
std::optional<std::int64_t> episodePart(std::string_view part) {
  const auto value = LenientNumber::parseInt(Utf8Text::trim(part));
  if (!value || *value > kMaxEpisodeNumber || *value < -kMaxEpisodeNumber) return std::nullopt;
  return value;
}

// Uses the first usable episode-num. A non-xmltv_ns text is taken as is, trimmed. xmltv_ns is
// zero-based "season.episode.part", so "1.4.0/1" gives "S2 · E5"; with an unreadable season it
// gives only "E5". A text with no readable episode part is skipped in favour of the next one.
std::optional<std::string> episodeLabel(const std::vector<EpisodeNum>& nums) {
  for (const EpisodeNum& num : nums) {
    const std::string_view text = Utf8Text::trim(num.text);
    if (text.empty()) continue;
    // A missing system attribute also compares unequal, so its text is used unchanged.
    if (num.system != "xmltv_ns") return std::string(text);
    // With no dot, the whole text is taken as the season and episode stays none, so the entry is
    // skipped.
    const std::size_t dot = text.find('.');
    const auto season = episodePart(text.substr(0, dot));
    std::optional<std::int64_t> episode;
    if (dot != std::string_view::npos) {
      const std::string_view tail = text.substr(dot + 1);
      episode = episodePart(tail.substr(0, tail.find('.')));
    }
    if (!episode) continue;
    if (season) return "S" + std::to_string(*season + 1) + " \u00B7 E" + std::to_string(*episode + 1);
    return "E" + std::to_string(*episode + 1);
  }
  return std::nullopt;
}

// A programme needs a non-empty channel, two readable timestamps with stop after start, and a
// non-blank title; anything else is dropped without an error. The channel is moved out, so ctx is
// spent afterwards.
std::optional<EpgProgram> toProgram(ProgrammeContext& ctx) {
  if (!ctx.channel || ctx.channel->empty()) return std::nullopt;
  const auto start = XmltvParser::parseTimestamp(ctx.start);
  const auto end = XmltvParser::parseTimestamp(ctx.stop);
  if (!start || !end || *end <= *start) return std::nullopt;
  auto title = trimmedOrNone(ctx.title);
  if (!title) return std::nullopt;
  return EpgProgram{std::move(*ctx.channel),
                    std::move(*title),
                    *start,
                    *end,
                    trimmedOrNone(ctx.description),
                    trimmedOrNone(ctx.category),
                    episodeLabel(ctx.episodeNums)};
}

// Expat passes attributes as a null-terminated array of name and value pairs; this returns the
// value of the first matching name, or nullptr.
const char* attribute(const XML_Char** atts, std::string_view name) noexcept {
  for (std::size_t i = 0; atts[i]; i += 2) {
    if (name == atts[i]) return atts[i + 1];
  }
  return nullptr;
}

std::optional<std::string> optionalText(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// Single-byte encodings beyond expat's own (windows-1251, ISO 8859-5, KOI8-R
// and the like, common in guides) get their byte table from ICU.
int XMLCALL singleByteEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  // Expat calls this for an encoding it does not know. Only converters with one byte per character
  // qualify, because info->map describes single bytes.
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (U_FAILURE(status) || !converter) return XML_STATUS_ERROR;
  const std::unique_ptr<UConverter, void (*)(UConverter*)> guard(converter, &ucnv_close);
  if (ucnv_getMaxCharSize(converter) != 1) return XML_STATUS_ERROR;
  // The stop callback turns an unmappable byte into an error instead of a substitute character, so
  // that byte maps to -1 below.
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    UChar unit[2] = {};
    status = U_ZERO_ERROR;
    // Reset for each byte so that a failed byte leaves no state behind for the next one.
    ucnv_reset(converter);
    const int32_t n = ucnv_toUChars(converter, unit, 2, &byte, 1, &status);
    // A byte maps only when it yields exactly one UTF-16 unit that is not a surrogate; -1 tells
    // expat the byte is invalid.
    const bool single = U_SUCCESS(status) && n == 1 && !U16_IS_SURROGATE(unit[0]);
    info->map[b] = single ? unit[0] : -1;
  }
  // No convert function is given, since every byte is a complete character on its own.
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

}  // namespace

// Everything the expat callbacks share, reached through the parser's user data.
struct XmltvReader::State {
  XML_Parser parser = nullptr;
  XmltvParser::Sink sink;
  // Programmes still open, with the innermost last.
  std::vector<ProgrammeContext> open;
  // Current element depth: raised on each start tag and lowered after the end tag has been
  // handled.
  int depth = 0;
  bool rootSeen = false;
  std::int64_t fed = 0;  // bytes handed to expat
  // Set by the entity declaration handler; check turns it into an error once XML_Parse returns.
  bool entityDeclared = false;
  // The first exception thrown in a callback, held until check rethrows it.
  std::exception_ptr failure;

  void startElement(const XML_Char* name, const XML_Char** atts) {
    ++depth;
    const std::string_view element(name);
    // The first element alone decides whether the document is a guide.
    if (!rootSeen) {
      // A login page or an error document answered with 200: said at once
      // instead of reading it through as a guide without programmes.
      if (element != "tv") {
        const std::string_view shown = element.substr(0, 32);
        throw FormatError(QStringLiteral("%1 (the document is <%2>)")
                              .arg(QLatin1String(XmltvParser::kNotAGuide),
                                   QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()))));
      }
      rootSeen = true;
    }
    if (element == "programme") {
      if (open.size() >= XmltvParser::kMaxNestedProgrammes) {
        throw FormatError(QStringLiteral("programmes nested more than %1 deep").arg(open.size()));
      }
      ProgrammeContext ctx;
      ctx.depth = depth;
      ctx.channel = optionalText(attribute(atts, "channel"));
      ctx.start = optionalText(attribute(atts, "start"));
      ctx.stop = optionalText(attribute(atts, "stop"));
      open.push_back(std::move(ctx));
      return;
    }
    // Outside any programme, no other element is read.
    if (open.empty()) return;
    ProgrammeContext& ctx = open.back();
    // Only direct children of the innermost programme become fields, and only while no field is
    // being captured. The text of elements nested inside a field therefore goes into that field.
    if (depth != ctx.depth + 1 || ctx.capture != ProgrammeContext::Field::none) return;
    using Field = ProgrammeContext::Field;
    std::optional<std::string>* field = nullptr;
    Field kind = Field::none;
    if (element == "title") {
      field = &ctx.title;
      kind = Field::title;
    } else if (element == "desc") {
      field = &ctx.description;
      kind = Field::description;
    } else if (element == "category") {
      field = &ctx.category;
      kind = Field::category;
    } else if (element == "episode-num") {
      // Every episode-num is kept, each starting out empty; episodeLabel later picks one of them.
      ctx.episodeNums.push_back(EpisodeNum{optionalText(attribute(atts, "system")), {}});
      ctx.capture = Field::episodeNum;
      ctx.captureDepth = depth;
      return;
    }
    // Only the first child of each name counts.
    if (!field || field->has_value()) return;
    // Emplacing marks the field as found even if its text stays empty, so a later sibling of the
    // same name is ignored.
    field->emplace();
    ctx.capture = kind;
    ctx.captureDepth = depth;
  }

  // depth is lowered last, so both comparisons use the depth of the closing element. A capture
  // opened at this depth ends first; then, if this tag closes the innermost programme, that
  // programme goes to the sink and is popped.
  void endElement() {
    if (!open.empty()) {
      ProgrammeContext& ctx = open.back();
      if (ctx.capture != ProgrammeContext::Field::none && ctx.captureDepth == depth) {
        ctx.capture = ProgrammeContext::Field::none;
      }
      if (ctx.depth == depth) {
        // The sink runs inside the expat callback, so anything it throws is caught by guarded.
        if (auto program = toProgram(ctx)) sink(std::move(*program));
        open.pop_back();
      }
    }
    --depth;
  }

  // Bounded by kMaxNestedProgrammes open programmes, so linear in the text.
  void characters(std::string_view text) {
    // Every open programme with an active capture receives the text, so the text of a programme
    // nested inside a field also lands in the outer programme's field.
    for (ProgrammeContext& ctx : open) {
      if (std::string* target = ctx.captureTarget()) appendBounded(*target, text);
    }
  }

  // Expat is C: no exception may unwind through it.
  template <class F>
  void guarded(F&& f) noexcept {
    // Once a failure is stored, later callbacks that expat still delivers do nothing.
    if (failure) return;
    try {
      f();
    } catch (...) {
      failure = std::current_exception();
      // XML_FALSE stops the parser for good rather than suspending it; XML_Parse then returns an
      // error, which check replaces with the stored exception.
      XML_StopParser(parser, XML_FALSE);
    }
  }

  // Runs after every XML_Parse and reports one thing, in this order: a callback's exception, then
  // an entity declaration, then expat's own error.
  void check(XML_Status status) {
    if (failure) std::rethrow_exception(failure);
    if (entityDeclared) throw FormatError(QStringLiteral("XML entity declarations are not allowed"));
    if (status == XML_STATUS_ERROR) {
      // Empty, or not XML at all before any element.
      if (!rootSeen) {
        throw FormatError(
            QStringLiteral("%1 (%2)").arg(QLatin1String(XmltvParser::kNotAGuide),
                                          QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser)))));
      }
      throw FormatError(QStringLiteral("XML error at line %1: %2")
                            .arg(XML_GetCurrentLineNumber(parser))
                            .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser)))));
    }
  }
};

XmltvReader::XmltvReader(XmltvParser::Sink sink) : state_(std::make_unique<State>()) {
  state_->sink = std::move(sink);
  // With nullptr, the encoding comes from the document's own declaration or expat's default.
  state_->parser = XML_ParserCreate(nullptr);
  if (!state_->parser) throw std::bad_alloc();
  XML_Parser parser = state_->parser;
  XML_SetUserData(parser, state_.get());
  // Parameter entities, and with them external DTD subsets, are never parsed.
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetUnknownEncodingHandler(parser, &singleByteEncoding, nullptr);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** atts) {
        auto* s = static_cast<State*>(data);
        s->guarded([&] { s->startElement(name, atts); });
      },
      [](void* data, const XML_Char*) {
        auto* s = static_cast<State*>(data);
        s->guarded([&] { s->endElement(); });
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int len) {
    auto* s = static_cast<State*>(data);
    // Text outside any programme is dropped before entering the guard.
    if (s->open.empty()) return;
    s->guarded([&] { s->characters(std::string_view(text, static_cast<std::size_t>(len))); });
  });
  // Refusing every entity declaration rules out entity-expansion attacks.
  XML_SetEntityDeclHandler(parser, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                      const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* s = static_cast<State*>(data);
    s->entityDeclared = true;
    // Stops parsing so that feed or finish reports the declaration through check.
    XML_StopParser(s->parser, XML_FALSE);
  });
}

// The constructor throws before completing when no parser was created, so this only runs with a
// parser.
XmltvReader::~XmltvReader() { XML_ParserFree(state_->parser); }

// Splits chunks larger than INT_MAX/2, since XML_Parse takes an int length. After each piece, fed
// minus the byte index expat has reached is what it still holds unparsed. For example, 3 MiB fed
// with the index at 1 MiB leaves 2 MiB pending, which is more than kMaxPendingBytes and throws.
void XmltvReader::feed(std::string_view chunk) {
  while (!chunk.empty()) {
    const std::size_t n = std::min<std::size_t>(chunk.size(), INT_MAX / 2);
    state_->check(XML_Parse(state_->parser, chunk.data(), static_cast<int>(n), XML_FALSE));
    chunk.remove_prefix(n);
    state_->fed += static_cast<std::int64_t>(n);
    // Outside a handler the index is just past the last thing parsed.
    const XML_Index parsed = XML_GetCurrentByteIndex(state_->parser);
    // A negative index means expat reports no position, and then no check is made.
    if (parsed >= 0 && state_->fed - parsed > XmltvParser::kMaxPendingBytes) {
      throw FormatError(QStringLiteral("XML markup longer than %1 bytes at byte %2")
                            .arg(XmltvParser::kMaxPendingBytes)
                            .arg(parsed));
    }
  }
}

// Zero bytes with isFinal set makes expat report a document or element left unclosed.
void XmltvReader::finish() { state_->check(XML_Parse(state_->parser, nullptr, 0, XML_TRUE)); }

// An exception from feed or finish propagates past the local vector, so no partial list is ever
// returned.
std::vector<EpgProgram> XmltvParser::parse(std::string_view document) {
  std::vector<EpgProgram> programs;
  XmltvReader reader([&programs](EpgProgram&& program) { programs.push_back(std::move(program)); });
  reader.feed(document);
  reader.finish();
  return programs;
}

std::vector<EpgProgram> XmltvParser::parseFile(const std::filesystem::path& path) {
  std::vector<EpgProgram> programs;
  parseFile(path, [&programs](EpgProgram&& program) { programs.push_back(std::move(program)); });
  return programs;
}

// Reads the file in kChunkBytes pieces through a single reader. Programmes reach the sink while
// the file is being read, before finish can still throw.
void XmltvParser::parseFile(const std::filesystem::path& path, const Sink& sink) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file)
    throw std::system_error(errno, std::generic_category(), "cannot open " + path.filename().string());
  XmltvReader reader(sink);
  std::vector<char> buffer(kChunkBytes);
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
    // A short read means either end of file or an error, and only ferror tells them apart; EIO is
    // used when errno is zero.
    if (n < buffer.size() && std::ferror(file.get())) {
      throw std::system_error(errno ? errno : EIO, std::generic_category(), "read failed");
    }
    // Here n is zero only at end of file, since an error has already thrown.
    if (n == 0) break;
    reader.feed(std::string_view(buffer.data(), n));
  }
  reader.finish();
}

// Reads 8, 10, 12 or 14 leading digits (date, then hour, minute and second), then optional white
// space. After that comes an optional offset of exactly "+hhmm" or "-hhmm", with nothing following
// it. The offset is subtracted to give UTC.
std::optional<UtcTime> XmltvParser::parseTimestamp(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string_view s = Utf8Text::trim(*text);
  std::size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  // Only these lengths are accepted; 9 digits, for example, is refused rather than guessed at.
  if (digits != 8 && digits != 10 && digits != 12 && digits != 14) return std::nullopt;
  std::size_t pos = digits;
  while (const std::size_t n = Utf8Text::regexSpaceAt(s, pos)) pos += n;
  std::int64_t offsetSeconds = 0;
  if (pos < s.size()) {
    // The offset must be exactly the last five characters.
    if ((s[pos] != '+' && s[pos] != '-') || s.size() - pos != 5) return std::nullopt;
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
    }
    const std::int64_t sign = s[pos] == '-' ? -1 : 1;
    offsetSeconds = sign * (twoDigits(s, pos + 1) * 3600 + twoDigits(s, pos + 3) * 60);
  }
  const int year = twoDigits(s, 0) * 100 + twoDigits(s, 2);
  const int month = twoDigits(s, 4);
  const int day = twoDigits(s, 6);
  const int hour = digits >= 10 ? twoDigits(s, 8) : 0;
  const int minute = digits >= 12 ? twoDigits(s, 10) : 0;
  const int second = digits >= 14 ? twoDigits(s, 12) : 0;
  // Second 60 is allowed for a leap second.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  // Day 31 of a short month and second 60 carry over by plain arithmetic.
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), 1) + (day - 1);
  // For example, "19700101010000 +0100" gives days 0 and 3600 - 3600, which is 0 seconds.
  const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
  return UtcTime(std::chrono::seconds(seconds));
}

}  // namespace kelv
