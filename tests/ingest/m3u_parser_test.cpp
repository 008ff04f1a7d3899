/*
 * Tests M3uParser, which turns playlist text or a playlist file into entries, a skipped count and
 * an optional guide URL. An entry comes from an #EXTINF line, any #EXTVLCOPT lines after it and
 * the URL line that follows. Attributes, a title, headers and a normalised URL are read from them,
 * and duplicates are dropped. Every #EXTINF or URL that cannot form an entry adds to skipped.
 * parse takes text, while parseBytes and parseFile first decode bytes as UTF-8 or Latin-1. The
 * file reader, which can also stream entries to a callback, is checked against the in-memory
 * reader.
 */
#include "data/parsers/m3u_parser.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <random>
#include <string>

namespace kelv {
namespace {

// KELV_SOURCE_DIR is a string literal joined at compile time, so the fixture is found from the
// source tree wherever the test runs.
std::string fixturePath(const char* name) {
  return std::string(KELV_SOURCE_DIR "/tests/ingest/data") + "/" + name;
}

std::string attr(const M3uEntry& entry, std::string_view key) {
  const std::string* value = entry.attribute(key);
  return value ? *value : "<none>";
}

// From the cases, the title is the text after the last comma that is outside quotes: "Hello,
// World" gives "World". Quoted values may hold commas. Keys are lowercased and unquoted values are
// accepted. For a repeated key, the last value wins. An empty title falls back to tvg-name, and
// titles are trimmed.
TEST(M3uParser, ExtinfAttributesAndTitle) {
  struct Case {
    const char* extinf;
    const char* title;
    std::vector<std::pair<const char*, const char*>> attributes;
  };
  const Case cases[] = {
      {R"(#EXTINF:-1 tvg-id="a.b" group-title="News, Sport",Channel One)",
       "Channel One",
       {{"tvg-id", "a.b"}, {"group-title", "News, Sport"}}},
      {"#EXTINF:-1,Hello, World", "World", {}},
      {R"(#EXTINF:-1 tvg-name="Named",)", "Named", {{"tvg-name", "Named"}}},
      {R"(#EXTINF:-1 TVG-ID=up tvg-logo="x",  Spaced Title  )", "Spaced Title", {{"tvg-id", "up"}}},
      {R"(#EXTINF:-1 a="1" a="2",T)", "T", {{"a", "2"}}},
      {R"(#EXTINF:0 tvg-name="Name, with comma",)", "Name, with comma", {}},
  };
  for (const Case& c : cases) {
    const auto result = M3uParser::parse(std::string(c.extinf) + "\nhttp://h.test/live/1.ts\n");
    ASSERT_EQ(result.entries.size(), 1u) << c.extinf;
    EXPECT_EQ(result.entries[0].title, c.title) << c.extinf;
    for (const auto& [key, value] : c.attributes) EXPECT_EQ(attr(result.entries[0], key), value) << c.extinf;
  }
}

// When both the name and the title are empty, the title becomes the last URL path segment,
// percent-decoded. With no path, the whole URL is used.
TEST(M3uParser, TitleFallsBackToUrlSegment) {
  const auto result = M3uParser::parse(
      "#EXTINF:-1 tvg-name=\"\",\nhttp://h.test/live/123.ts\n"
      "#EXTINF:-1,\nhttp://h.test\n"
      "#EXTINF:-1,\nhttp://h.test/dir/My%20Show.ts\n");
  ASSERT_EQ(result.entries.size(), 3u);
  EXPECT_EQ(result.entries[0].title, "123.ts");
  EXPECT_EQ(result.entries[1].title, "http://h.test");
  EXPECT_EQ(result.entries[2].title, "My Show.ts");
}

// Each case counts failures. Unbalanced quotes or an #EXTINF with no colon spoil both that line
// and its URL. A second #EXTINF drops the first, and a URL without an #EXTINF counts alone. rtp
// and mms schemes, an empty host, a non-numeric port and a trailing #EXTINF each count as one.
// file and uppercase RTMP are accepted.
TEST(M3uParser, CountsEveryUnusableAttempt) {
  struct Case {
    const char* text;
    std::size_t entries;
    std::int64_t skipped;
  };
  const Case cases[] = {
      // Odd quotes: the #EXTINF and then its URL.
      {"#EXTINF:-1 tvg-name=\"a,B\nhttp://h.test/1\n", 0, 2},
      {"#EXTINF no colon\nhttp://h.test/1\n", 0, 2},
      {"#EXTINF:-1,First\n#EXTINF:-1,Second\nhttp://h.test/1\n", 1, 1},
      {"http://h.test/1\nhttp://h.test/2\nhttp://h.test/3\n", 0, 3},
      {"#EXTINF:-1,A\nrtp://239.0.0.1:5000\n#EXTINF:-1,B\nmms://h.test/x\n", 0, 2},
      {"#EXTINF:-1,A\nhttp:///path\n", 0, 1},
      {"#EXTINF:-1,A\nhttp://h.test:port/x\n", 0, 1},
      {"#EXTINF:-1,Dangling\n", 0, 1},
      {"#EXTINF:-1,A\nfile:///media/a.ts\n#EXTINF:-1,B\nRTMP://H.Test/App\n", 2, 0},
  };
  for (const Case& c : cases) {
    const auto result = M3uParser::parse(c.text);
    EXPECT_EQ(result.entries.size(), c.entries) << c.text;
    EXPECT_EQ(result.skipped, c.skipped) << c.text;
  }
}

// The scheme and host are lowercased while the path keeps its case. Spaces in the path and query
// become %20 and the fragment stays. Existing escapes are uppercased, and a stray "%" becomes %25.
TEST(M3uParser, NormalisesStreamUrls) {
  const auto result = M3uParser::parse(
      "#EXTINF:-1,A\nRTMP://H.Test/App/Stream\n"
      "#EXTINF:-1,B\nhttp://H.test/live/My Channel.ts?a=b c#frag\n"
      "#EXTINF:-1,C\nhttp://h.test/%e2%82%ac/50%\n");
  ASSERT_EQ(result.entries.size(), 3u);
  EXPECT_EQ(result.entries[0].url, "rtmp://h.test/App/Stream");
  EXPECT_EQ(result.entries[1].url, "http://h.test/live/My%20Channel.ts?a=b%20c#frag");
  EXPECT_EQ(result.entries[2].url, "http://h.test/%E2%82%AC/50%25");
}

// The option before the first #EXTINF is not carried into it. http-referer and " HTTP-Referrer "
// both map to the trimmed key "referrer", and the later value wins. Empty keys and network options
// add no header. #KODIPROP and #EXTGRP neither set attributes nor count as skipped. Options never
// carry over to the next entry.
TEST(M3uParser, VlcOptionsApplyOnlyToTheirEntry) {
  const auto result = M3uParser::parse(
      "#EXTVLCOPT:http-user-agent=Lost\n"
      "#EXTINF:-1,A\n"
      "#EXTVLCOPT:http-referer=http://first.test/\n"
      "#EXTVLCOPT: HTTP-Referrer = http://second.test/ \n"
      "#EXTVLCOPT:=nokey\n"
      "#EXTVLCOPT:network-caching=1000\n"
      "#KODIPROP:inputstream=adaptive\n"
      "#EXTGRP:Ignored\n"
      "http://h.test/a\n"
      "#EXTINF:-1,B\n"
      "http://h.test/b\n");
  ASSERT_EQ(result.entries.size(), 2u);
  const M3uEntry& a = result.entries[0];
  EXPECT_EQ(a.header("user-agent"), nullptr);
  ASSERT_NE(a.header("referrer"), nullptr);
  EXPECT_EQ(*a.header("referrer"), "http://second.test/");
  EXPECT_EQ(a.headers.size(), 1u);
  EXPECT_EQ(a.attribute("group-title"), nullptr);
  EXPECT_TRUE(result.entries[1].headers.empty());
  EXPECT_EQ(result.skipped, 0);
}

// Titles are compared with case, accents and runs of spaces folded, and URLs are compared after
// normalisation. The first copy is kept with its original title, and dropped copies do not count
// as skipped.
TEST(M3uParser, RemovesDuplicatesByFoldedTitleAndUrl) {
  const auto result = M3uParser::parse(
      "#EXTINF:-1,Télé  Un\nhttp://h.test/1\n"
      "#EXTINF:-1,TELE UN\nhttp://h.test/1\n"
      "#EXTINF:-1,Tele Un\nhttp://h.test/2\n"
      "#EXTINF:-1,Tele Un\nHTTP://H.TEST/1\n");
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries[0].title, "Télé  Un");
  EXPECT_EQ(result.entries[1].url, "http://h.test/2");
  EXPECT_EQ(result.skipped, 0);
}

// An empty url-tvg falls through to x-tvg-url, and an unquoted value is ignored. Values are
// trimmed, and url-tvg wins over x-tvg-url. A header without a URL does not stop the search, and
// the first one that yields a URL is kept.
TEST(M3uParser, GuideUrlFromHeader) {
  struct Case {
    const char* text;
    std::optional<std::string> epgUrl;
  };
  const Case cases[] = {
      {"#EXTM3U url-tvg=\"\" x-tvg-url=\"G\"\n", "G"},
      {"#EXTM3U url-tvg=http://unquoted.test\n", std::nullopt},
      {"#EXTM3U url-tvg=\" http://a.test \" x-tvg-url=\"http://b.test\"\n", "http://a.test"},
      {"#EXTM3U\n#EXTM3U x-tvg-url=\"second\"\n#EXTM3U x-tvg-url=\"third\"\n", "second"},
  };
  for (const Case& c : cases) EXPECT_EQ(M3uParser::parse(c.text).epgUrl, c.epgUrl) << c.text;
}

// Any catchup value other than exactly "no" gives 1 day ("No" counts), while empty or missing
// gives 0. catchup-days overrides catchup and is parsed with base detection, so "0x0A" gives 10,
// and it may be negative. Unparsable text falls back to the catchup result, and an overflowing
// number gives 0 here.
TEST(M3uParser, CatchupDays) {
  struct Case {
    const char* attributes;
    std::int64_t days;
  };
  const Case cases[] = {
      {R"(catchup="default")", 1},
      {R"(catchup="no")", 0},
      {R"(catchup="No")", 1},
      {R"(catchup="")", 0},
      {R"(catchup="no" catchup-days="7")", 7},
      {R"(catchup-days="0x0A")", 10},
      {R"(catchup-days="-3")", -3},
      {R"(catchup="shift" catchup-days="seven")", 1},
      {R"(catchup-days="99999999999999999999")", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    const auto result = M3uParser::parse(std::string("#EXTINF:-1 ") + c.attributes + ",T\nhttp://h.test/1\n");
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].catchupDays(), c.days) << c.attributes;
  }
}

TEST(M3uParser, DecodesLatin1WhenNotUtf8) {
  // Bytes that are not valid UTF-8 are read as Latin-1, so \xE9 becomes the two UTF-8 bytes C3 A9.
  // Valid UTF-8 passes through unchanged.
  EXPECT_EQ(M3uParser::decodeBytes("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(M3uParser::decodeBytes("Caf\xC3\xA9"), "Caf\xC3\xA9");
  // A UTF-8 signature in front of Latin-1 text still counts as a byte-order mark.
  const auto result =
      M3uParser::parseBytes("\xEF\xBB\xBF#EXTM3U x-tvg-url=\"g\"\n#EXTINF:-1,T\xE9l\xE9\nhttp://h.test/1\n");
  ASSERT_EQ(result.entries.size(), 1u);
  EXPECT_EQ(result.entries[0].title, "T\xC3\xA9l\xC3\xA9");
  EXPECT_EQ(result.epgUrl, "g");
  EXPECT_EQ(result.skipped, 0);
}

// The fixture mixes scripts, headers, a timeshift attribute and udp and rtmp addresses. It holds 7
// usable entries and 3 failures.
TEST(M3uParser, RealWorldFixtureFromFileAndMemoryAgree) {
  const std::string path = fixturePath("world.m3u");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  const M3uParseResult fromFile = M3uParser::parseFile(path);
  const M3uParseResult fromBytes = M3uParser::parseBytes(bytes);

  for (const M3uParseResult* r : {&fromFile, &fromBytes}) {
    ASSERT_EQ(r->entries.size(), 7u);
    EXPECT_EQ(r->skipped, 3);
    EXPECT_EQ(r->epgUrl, "http://guide.example.test/epg.xml.gz");
    const auto& e = r->entries;
    EXPECT_EQ(e[0].title, "France 2 HD");
    EXPECT_EQ(attr(e[0], "group-title"), "Télévision Française");
    EXPECT_EQ(attr(e[0], "catchup-source"), "http://cdn.example.test/f2/index-${start}-${duration}.m3u8");
    EXPECT_EQ(e[0].catchupDays(), 7);
    EXPECT_EQ(e[1].title, "Первый канал");
    EXPECT_EQ(*e[1].header("user-agent"), "Mozilla/5.0 (SmartTV)");
    EXPECT_EQ(*e[1].header("referrer"), "http://portal.example.test/");
    EXPECT_EQ(e[2].title, "الجزيرة");
    EXPECT_EQ(e[2].url, "http://cdn.example.test/live/Al%20Jazeera.ts");
    EXPECT_EQ(attr(e[2], "timeshift"), "2");
    EXPECT_EQ(e[3].title, "ＮＨＫ総合");
    EXPECT_EQ(e[3].url, "rtmp://media.example.test/live/nhk");
    EXPECT_EQ(e[4].title, "Amélie (2001)");
    EXPECT_EQ(e[6].url, "udp://@239.0.0.1:1234");
  }
  std::size_t streamed = 0;
  // With a callback, entries go only to the callback and the returned entries stay empty, but
  // skipped and the rest are still filled.
  const auto summary = M3uParser::parseFile(path, [&streamed](M3uEntry&&) { ++streamed; });
  EXPECT_EQ(streamed, 7u);
  EXPECT_TRUE(summary.entries.empty());
  EXPECT_EQ(summary.skipped, 3);
}

TEST(M3uParser, Latin1FixtureFile) {
  const auto result = M3uParser::parseFile(fixturePath("latin1.m3u"));
  ASSERT_EQ(result.entries.size(), 1u);
  EXPECT_EQ(result.entries[0].title, "Télé Matin");
  EXPECT_EQ(attr(result.entries[0], "group-title"), "Cinéma");
}

// The overlong URL line spoils entry A, and the pair counts as one skip. Reading then resumes
// cleanly, so entry B is intact in both readers.
TEST(M3uParser, OverlongLineIsUnusableAndBounded) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("long.m3u")).toStdString();
  std::string text = "#EXTINF:-1,A\nhttp://h.test/" + std::string(M3uParser::kMaxLineBytes + 10, 'x') +
                     "\n#EXTINF:-1,B\nhttp://h.test/b\n";
  std::ofstream(path, std::ios::binary) << text;
  for (const auto& result : {M3uParser::parseFile(path), M3uParser::parse(text)}) {
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].title, "B");
    EXPECT_EQ(result.skipped, 1);
  }
}

// 40000 attributes use 20000 keys, each set twice. k0 first gets "0" and then "20000", so each key
// stays at its first position and holds its last value.
TEST(M3uParser, ManyAttributesKeepFirstPlaceAndLastValue) {
  std::string line = "#EXTINF:-1";
  for (int i = 0; i < 40'000; ++i)
    line += " k" + std::to_string(i % 20'000) + "=\"" + std::to_string(i) + "\"";
  const auto result = M3uParser::parse(line + ",T\nhttp://h/1\n");
  ASSERT_EQ(result.entries.size(), 1u);
  const auto& attributes = result.entries[0].attributes;
  ASSERT_EQ(attributes.size(), 20'000u);
  EXPECT_EQ(attributes[0], (std::pair<std::string, std::string>{"k0", "20000"}));
  EXPECT_EQ(attributes[19'999], (std::pair<std::string, std::string>{"k19999", "39999"}));
}

// Lines near the length limit, line ends, blanks and Latin-1 bytes: the
// reader that streams a file and the one that holds the text in memory
// must keep and drop the same lines.
TEST(M3uParser, FileAndMemoryReadersAgreeOnEveryInput) {
  // Every round writes the same text to a file and parses it both ways, and the results must match
  // field by field.
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("p.m3u")).toStdString();
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(17);
  const std::size_t max = M3uParser::kMaxLineBytes;
  const std::vector<std::string> pieces{"#EXTM3U url-tvg=\"g\"",
                                        "#EXTINF:-1 tvg-id=\"a\",A",
                                        "#EXTINF:-1,B",
                                        "http://h/1",
                                        "http://h/2",
                                        "",
                                        "   ",
                                        "\xE9t\xE9",
                                        "#EXTVLCOPT:http-referrer=r"};
  const auto longLine = [&](std::size_t size, char fill) {
    return "http://h/" + std::string(size - 9, fill);
  };
  for (int round = 0; round < 60; ++round) {
    std::string text;
    std::uniform_int_distribution<int> lines(1, 8);
    for (int i = lines(rng); i > 0; --i) {
      switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
          // The lengths max - 1, max and max + 1 straddle the limit.
          text += longLine(max - 1 + std::uniform_int_distribution<int>(0, 2)(rng), 'x');
          break;
        case 1:
          // A line of exactly max bytes followed by 0 to 2 trailing spaces.
          text += longLine(max, 'x') + std::string(std::uniform_int_distribution<int>(0, 2)(rng), ' ');
          break;
        case 2:
          // Latin-1 é is one byte here but becomes two bytes once decoded, so the line is near the
          // limit only before decoding.
          text += longLine(max - 1, '\xE9');
          break;
        default:
          text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
      }
      // Line ends are mixed between CRLF and LF.
      text += std::uniform_int_distribution<int>(0, 1)(rng) ? "\r\n" : "\n";
    }
    // Every third round removes the final '\n', so the last line has no line feed and may end in a
    // lone '\r'.
    if (round % 3 == 0) text.pop_back();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    const M3uParseResult fromFile = M3uParser::parseFile(path);
    const M3uParseResult fromBytes = M3uParser::parseBytes(text);
    ASSERT_EQ(fromFile.entries.size(), fromBytes.entries.size()) << "round " << round;
    for (std::size_t i = 0; i < fromFile.entries.size(); ++i) {
      EXPECT_EQ(fromFile.entries[i].url, fromBytes.entries[i].url) << "round " << round;
      EXPECT_EQ(fromFile.entries[i].title, fromBytes.entries[i].title) << "round " << round;
    }
    EXPECT_EQ(fromFile.skipped, fromBytes.skipped) << "round " << round;
    EXPECT_EQ(fromFile.epgUrl, fromBytes.epgUrl) << "round " << round;
  }
}

TEST(M3uParser, UnreadableFileThrows) {
  // An unopenable file raises std::system_error rather than returning an empty result.
  EXPECT_THROW((void)M3uParser::parseFile("/nonexistent/dir/playlist.m3u"), std::system_error);
}

}  // namespace
}  // namespace kelv
