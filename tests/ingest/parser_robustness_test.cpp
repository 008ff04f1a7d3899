/*
 * Feeds damaged and random input to the M3U and XMLTV parsers and checks that each one ends in a
 * defined way. parseM3u allows no exception at all and requires a URL on every entry and a
 * non-negative skip count. parseXmltv allows a FormatError but requires start before end for every
 * programme it reads. Inputs come from truncated fixtures, from noise biased toward each syntax
 * and from fixtures with bytes overwritten.
 */
#include "core/errors/app_failure.h"
#include "data/parsers/m3u_parser.h"
#include "data/parsers/xmltv_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

namespace kelv {
namespace {

// Reads a fixture byte for byte from the source tree's ingest data folder, with no newline or
// encoding conversion.
std::string fixture(const char* name) {
  std::ifstream in(std::string(KELV_SOURCE_DIR "/tests/ingest/data") + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Feeds a document to the XMLTV parser: it either reads it or reports a
// format error, nothing else.
void parseXmltv(const std::string& bytes) {
  try {
    const auto programs = XmltvParser::parse(bytes);
    for (const EpgProgram& p : programs) ASSERT_LT(p.startUtc, p.endUtc);
  } catch (const FormatError&) {
  }
}

void parseM3u(const std::string& bytes) {
  const auto result = M3uParser::parseBytes(bytes);
  for (const M3uEntry& e : result.entries) ASSERT_FALSE(e.url.empty());
  ASSERT_GE(result.skipped, 0);
}

// Random bytes biased toward the characters each syntax cares about.
std::string noise(std::mt19937& rng, std::string_view alphabet, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  // Length runs from 0 to maxLength. One character in four is an arbitrary byte and the rest come
  // from the alphabet, so the output keeps hitting the syntax's own markers. The alphabet must not
  // be empty.
  std::string out(length(rng), '\0');
  for (char& c : out) c = pick(rng) == 0 ? static_cast<char>(byte(rng)) : alphabet[letter(rng)];
  return out;
}

// Overwrites eight positions, which may repeat, with arbitrary bytes. The text must not be empty,
// since the position range is built from its size minus one.
std::string mutate(std::mt19937& rng, std::string text) {
  std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 8; ++i) text[at(rng)] = static_cast<char>(byte(rng));
  return text;
}

TEST(ParserRobustness, TruncatedFixtures) {
  for (const char* name : {"world.m3u", "latin1.m3u"}) {
    const std::string bytes = fixture(name);
    // Every prefix, from empty to the whole file, so each cut point in the syntax is tried once.
    for (std::size_t n = 0; n <= bytes.size(); ++n) parseM3u(bytes.substr(0, n));
  }
  for (const char* name : {"world.xml", "latin1.xml"}) {
    const std::string bytes = fixture(name);
    for (std::size_t n = 0; n <= bytes.size(); ++n) parseXmltv(bytes.substr(0, n));
  }
}

TEST(ParserRobustness, RandomAndMutatedBytes) {
  // A fixed seed makes every run feed the same inputs, so a failure can be replayed.
  std::mt19937 rng(20240307);
  const std::string m3u = fixture("world.m3u");
  const std::string xml = fixture("world.xml");
  for (int i = 0; i < 400; ++i) {
    parseM3u(noise(rng, "#EXTINF:-1 tvg-id=\"a\",\r\n#EXTVLCOPT:http://h/=\xEF\xBB\xBF", 2048));
    parseM3u(mutate(rng, m3u));
    parseXmltv(
        noise(rng, "<programme channel=\"c\" start=\"20240101120000 +0100\" stop=\"\"><title/>&#;]]>", 2048));
    parseXmltv(mutate(rng, xml));
  }
  for (int i = 0; i < 200; ++i) {
    // Short mixes of digits, spaces, signs and Z for the timestamp reader; the result is ignored,
    // and only a crash or an exception counts.
    const std::string bytes = noise(rng, "0123456789 +-Z", 24);
    (void)XmltvParser::parseTimestamp(bytes);
  }
}

}  // namespace
}  // namespace kelv
