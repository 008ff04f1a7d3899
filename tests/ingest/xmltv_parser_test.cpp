/*
 * Tests the XMLTV guide reader. XmltvParser::parse and parseFile return every complete programme
 * or throw FormatError for the whole document. parseTimestamp turns XMLTV times into UTC instants.
 * XmltvReader takes the document in pieces through feed, hands each programme to a callback and is
 * ended with finish. The cases fix which programmes count as complete, which child elements supply
 * each field, how episode numbers become labels, and the bounds on nesting, markup length, field
 * size and entity declarations.
 */
#include "data/parsers/xmltv_parser.h"
#include "core/errors/app_failure.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelv {
namespace {

using namespace std::chrono;

// Builds a UTC instant from a calendar date and a time of day, so the expectations read as
// calendar values.
UtcTime utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return UtcTime(sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s));
}

std::string programme(const std::string& attrs, const std::string& body) {
  return "<programme " + attrs + ">" + body + "</programme>";
}

// Wraps one programme in a tv root and parses it, for the tests about a single programme.
std::vector<EpgProgram> parseOne(const std::string& attrs, const std::string& body) {
  return XmltvParser::parse("<tv>" + programme(attrs, body) + "</tv>");
}

TEST(XmltvParser, Timestamps) {
  struct Case {
    const char* text;
    std::optional<UtcTime> expected;
  };
  // Offsets are subtracted to reach UTC: 12:00 +0200 becomes 10:00 and 12:00 -0130 becomes 13:30,
  // and no offset means UTC. Seconds, or the whole time of day, may be left off. A second of 60
  // rolls into the next day, and 31 February 2024 rolls into 2 March. An offset of +9999 is taken
  // as 99 hours 99 minutes. A Z suffix, other digit counts, month 13, day 0, hour 24, minute 60
  // and an offset with no sign or only two digits all give no time.
  const Case cases[] = {
      {"20240101120000 +0200", utc(2024, 1, 1, 10)},
      {"20240101120000 -0130", utc(2024, 1, 1, 13, 30)},
      {"20240101120000", utc(2024, 1, 1, 12)},
      {"20240101120000+0200", utc(2024, 1, 1, 10)},
      {"  20240101120000   +0200 ", utc(2024, 1, 1, 10)},
      {"202401011200", utc(2024, 1, 1, 12)},
      {"20240101", utc(2024, 1, 1)},
      {"20240101235960", utc(2024, 1, 2)},
      {"20240231000000", utc(2024, 3, 2)},
      {"20240101120000 +9999", utc(2024, 1, 1, 12) - hours(99) - minutes(99)},
      {"20240101120000Z", std::nullopt},
      {"202401011", std::nullopt},
      {"2024010112000000", std::nullopt},
      {"20241301000000", std::nullopt},
      {"20240100000000", std::nullopt},
      {"20240101240000", std::nullopt},
      {"20240101126000", std::nullopt},
      {"20240101120000 0200", std::nullopt},
      {"20240101120000 +02", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(XmltvParser::parseTimestamp(c.text), c.expected) << c.text;
  EXPECT_EQ(XmltvParser::parseTimestamp(std::nullopt), std::nullopt);
}

TEST(XmltvParser, AcceptsOnlyCompleteProgrammes) {
  struct Case {
    const char* attrs;
    const char* body;
    bool accepted;
  };
  // A programme needs a non-empty channel, a start and a stop that both parse with start strictly
  // before stop, and a first direct title child with non-blank text. A blank first title is not
  // replaced by a later one, and a title inside another child does not count.
  const Case cases[] = {
      {R"(channel="c" start="20240101120000" stop="20240101130000")", "<title>T</title>", true},
      {R"(channel="" start="20240101120000" stop="20240101130000")", "<title>T</title>", false},
      {R"(start="20240101120000" stop="20240101130000")", "<title>T</title>", false},
      {R"(channel="c" start="20240101120000" stop="20240101120000")", "<title>T</title>", false},
      {R"(channel="c" start="20240101130000" stop="20240101120000")", "<title>T</title>", false},
      {R"(channel="c" start="20240101120000Z" stop="20240101130000")", "<title>T</title>", false},
      {R"(channel="c" start="20240101120000" stop="20240101130000")",
       "<title>  </title><title>Second</title>", false},
      {R"(channel="c" start="20240101120000" stop="20240101130000")", "<desc>no title</desc>", false},
      {R"(channel="c" start="20240101120000" stop="20240101130000")", "<x><title>grandchild</title></x>",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(parseOne(c.attrs, c.body).size(), c.accepted ? 1u : 0u) << c.body;
}

TEST(XmltvParser, ReadsFieldsOfTheFirstChildren) {
  const auto programs =
      parseOne(R"(channel=" Ch.1 " start="20240101120000 +0100" stop="20240101130000 +0100")",
               "<title lang='en'> Main <b>Title</b> </title><title>Other</title>"
               "<desc><![CDATA[  <raw> & text  ]]></desc><desc>second</desc>"
               "<category>  </category><category>Ignored</category>");
  ASSERT_EQ(programs.size(), 1u);
  const EpgProgram& p = programs[0];
  // The channel id keeps its spaces, but field text is trimmed. Text of nested elements joins the
  // title, CDATA comes through unescaped, and only the first title, desc and category are read, so
  // a blank first category leaves none.
  EXPECT_EQ(p.channelTvgId, " Ch.1 ");
  EXPECT_EQ(p.title, "Main Title");
  // Both +0100 times move back one hour.
  EXPECT_EQ(p.startUtc, utc(2024, 1, 1, 11));
  EXPECT_EQ(p.endUtc, utc(2024, 1, 1, 12));
  EXPECT_EQ(p.description, "<raw> & text");
  EXPECT_EQ(p.category, std::nullopt);
  EXPECT_EQ(p.episodeLabel, std::nullopt);
}

TEST(XmltvParser, EpisodeLabels) {
  struct Case {
    const char* episodeNums;
    std::optional<std::string> label;
  };
  // xmltv_ns numbers count from zero, so "0.4." is season 1 episode 5 and " 2 . 9 . 0/1" is season
  // 3 episode 10, with spaces and the part after the second dot ignored. A missing season leaves
  // "E5". An episode-num with no episode gives way to the next one. A season too large to read is
  // dropped, leaving "E2", while such an episode gives no label at all. Other systems, or none,
  // give their trimmed text, which is skipped when blank.
  const Case cases[] = {
      {R"(<episode-num system="xmltv_ns">0.4.</episode-num>)", "S1 \u00B7 E5"},
      {R"(<episode-num system="xmltv_ns"> 2 . 9 . 0/1</episode-num>)", "S3 \u00B7 E10"},
      {R"(<episode-num system="xmltv_ns">.4.</episode-num>)", "E5"},
      {R"(<episode-num system="xmltv_ns">1..</episode-num><episode-num system="xmltv_ns">.6.</episode-num>)",
       "E7"},
      {R"(<episode-num system="xmltv_ns">0/3.4/10.</episode-num>)", std::nullopt},
      {R"(<episode-num system="xmltv_ns">99999999999999999999.1.</episode-num>)", "E2"},
      {R"(<episode-num system="xmltv_ns">0.99999999999999999.</episode-num>)", std::nullopt},
      {R"(<episode-num system="onscreen">S01E05</episode-num>)", "S01E05"},
      {R"(<episode-num>  Ep 3 </episode-num>)", "Ep 3"},
      {R"(<episode-num system="onscreen">  </episode-num><episode-num system="xmltv_ns">0.0.</episode-num>)",
       "S1 \u00B7 E1"},
  };
  for (const Case& c : cases) {
    const auto programs = parseOne(R"(channel="c" start="20240101120000" stop="20240101130000")",
                                   std::string("<title>T</title>") + c.episodeNums);
    ASSERT_EQ(programs.size(), 1u) << c.episodeNums;
    EXPECT_EQ(programs[0].episodeLabel, c.label) << c.episodeNums;
  }
}

TEST(XmltvParser, ReadsProgrammesAtAnyDepthInDocumentOrder) {
  const std::string attrs = R"(start="20240101120000" stop="20240101130000")";
  // A programme inside another element is still found, and results keep document order.
  const auto programs = XmltvParser::parse("<tv><group><programme channel=\"a\" " + attrs +
                                           "><title>A</title></programme></group>"
                                           "<programme channel=\"b\" " +
                                           attrs + "><title>B</title></programme></tv>");
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0].channelTvgId, "a");
  EXPECT_EQ(programs[1].channelTvgId, "b");
}

// A nested programme's text belongs to the titles around it too, but a
// document nesting them without end is refused: each open programme takes
// every piece of text, which made deep nesting quadratic.
TEST(XmltvParser, NestedProgrammesAreReadUpToALimit) {
  const std::string attrs = R"(start="20240101120000" stop="20240101130000")";
  const auto programs = XmltvParser::parse("<tv><programme channel=\"outer\" " + attrs + "><title>Out" +
                                           "<programme channel=\"inner\" " + attrs +
                                           "><title>In</title></programme>er</title></programme></tv>");
  // The inner programme closes first and so comes first. Its title text also lands in the outer
  // title, which makes "OutIner".
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0].title, "In");
  EXPECT_EQ(programs[1].title, "OutIner");

  std::string deep = "<tv>";
  // kMaxNestedProgrammes plus one open programmes, never closed, are enough to be refused.
  for (std::size_t i = 0; i <= XmltvParser::kMaxNestedProgrammes; ++i) deep += "<programme " + attrs + ">";
  EXPECT_THROW(XmltvParser::parse(deep), FormatError);
}

TEST(XmltvParser, MalformedDocumentYieldsNothing) {
  const std::string good =
      programme(R"(channel="c" start="20240101120000" stop="20240101130000")", "<title>T</title>");
  // An unclosed root, content after the root, text that is not XML, an empty document and an
  // undefined entity all throw, even when a complete programme came before the error, so a broken
  // document returns nothing.
  for (const std::string& doc :
       {"<tv>" + good + good, "<tv>" + good + "</tv><extra/>", std::string("not xml"), std::string(""),
        "<tv>" + good + "<title>&undefined;</title></tv>"}) {
    EXPECT_THROW((void)XmltvParser::parse(doc), FormatError) << doc;
  }
}

TEST(XmltvParser, ADocumentThatIsNoGuideSaysSoAtItsRoot) {
  // Empty or blank text, HTML, RSS and JSON each fail with a message starting with kNotAGuide,
  // which sets them apart from the plain XML error checked below for a damaged tv document.
  for (const std::string& doc :
       {std::string(""), std::string("   \n"),
        std::string("<!DOCTYPE html>\n<html><body>Sign in</body></html>"),
        std::string("<html><meta charset=utf-8><p>Sign in"), std::string("<rss><channel/></rss>"),
        std::string("{\"error\":\"expired\"}")}) {
    try {
      (void)XmltvParser::parse(doc);
      ADD_FAILURE() << "accepted " << doc;
    } catch (const FormatError& e) {
      EXPECT_TRUE(e.message().startsWith(QLatin1String(XmltvParser::kNotAGuide)))
          << e.message().toStdString();
    }
  }
  // Broken later, inside a guide, is a plain XML error.
  try {
    (void)XmltvParser::parse("<tv><programme");
    ADD_FAILURE() << "accepted a broken guide";
  } catch (const FormatError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("XML error"))) << e.message().toStdString();
  }
}

TEST(XmltvParser, MarkupLongerThanTheBoundIsRefusedWhileTextOfAnyLengthStreams) {
  const std::string attrs = R"(channel="c" start="20240101120000" stop="20240101130000")";
  // The filler is 4 MiB, so five pieces make 20 MiB.
  const std::string filler(4 << 20, 'x');
  const auto feedAll = [&](const std::string& head, const std::string& tail, std::size_t pieces) {
    std::vector<EpgProgram> programs;
    // The reader hands each completed programme to this callback, which collects them; finish()
    // ends the document after the last piece.
    XmltvReader reader([&programs](EpgProgram&& p) { programs.push_back(std::move(p)); });
    reader.feed(head);
    for (std::size_t i = 0; i < pieces; ++i) reader.feed(filler);
    reader.feed(tail);
    reader.finish();
    return programs;
  };
  // 20 MiB of description text: read, cut to the field bound.
  const auto programs =
      feedAll("<tv><programme " + attrs + "><title>T</title><desc>", "</desc></programme></tv>", 5);
  ASSERT_EQ(programs.size(), 1u);
  // Text past the bound is cut, not refused: the description keeps exactly kMaxFieldBytes.
  EXPECT_EQ(programs[0].description->size(), XmltvParser::kMaxFieldBytes);
  // 20 MiB inside one comment or one attribute: refused once past the bound.
  for (const std::string& head : {std::string("<tv><!-- "), "<tv><programme " + attrs + " x=\""}) {
    try {
      (void)feedAll(head, "", 5);
      ADD_FAILURE() << "accepted " << head;
    } catch (const FormatError& e) {
      // Markup gets no such cut: the error says the construct is longer than the bound.
      EXPECT_TRUE(e.message().contains(QStringLiteral("longer than"))) << e.message().toStdString();
    }
  }
}

TEST(XmltvParser, RefusesEntityDeclarations) {
  const std::string attrs = R"(channel="c" start="20240101120000" stop="20240101130000")";
  // Both documents declare entities in a DOCTYPE, one built from repeated references to another
  // and one naming an external SYSTEM resource; either is refused with a message that mentions
  // entities.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
      "<tv><programme " +
      attrs + "><title>&b;</title></programme></tv>";
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<tv><programme " +
      attrs + "><title>&x;</title></programme></tv>";
  for (const std::string& doc : {laughs, external}) {
    try {
      (void)XmltvParser::parse(doc);
      ADD_FAILURE() << "accepted " << doc;
    } catch (const FormatError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("entity"))) << e.message().toStdString();
    }
  }
}

TEST(XmltvParser, RealWorldFixture) {
  const std::string dir = KELV_SOURCE_DIR "/tests/ingest/data";
  // The four programmes span several scripts and include an xmltv_ns label, an onscreen label and
  // a description holding escaped markup characters.
  const auto programs = XmltvParser::parseFile(dir + "/world.xml");
  ASSERT_EQ(programs.size(), 4u);
  EXPECT_EQ(programs[0].title, "Journal de 20 heures — édition spéciale");
  EXPECT_EQ(programs[0].description, "Les informations <du> soir & le débat.");
  EXPECT_EQ(programs[0].category, "Actualités");
  EXPECT_EQ(programs[0].episodeLabel, "S1 \u00B7 E5");
  EXPECT_EQ(programs[0].startUtc, utc(2024, 3, 7, 21, 5));
  EXPECT_EQ(programs[1].title, "Время");
  EXPECT_EQ(programs[1].startUtc, utc(2024, 3, 7, 17));
  EXPECT_EQ(programs[1].episodeLabel, "S01E05");
  EXPECT_EQ(programs[2].description, "نشرة & تحليل");
  EXPECT_EQ(programs[3].title, "ニュース 「おはよう日本」");
  EXPECT_EQ(programs[3].episodeLabel, "E7");

  std::size_t streamed = 0;
  // The callback form of parseFile streams the same four programmes instead of returning them.
  XmltvParser::parseFile(dir + "/world.xml", [&streamed](EpgProgram&&) { ++streamed; });
  EXPECT_EQ(streamed, 4u);

  // The single-byte fixture's title comes out as UTF-8 text.
  const auto latin = XmltvParser::parseFile(dir + "/latin1.xml");
  ASSERT_EQ(latin.size(), 1u);
  EXPECT_EQ(latin[0].title, "Télé Matin");
}

TEST(XmltvParser, SingleByteEncodingsFromTheDeclaration) {
  const std::string attrs = R"(channel="c" start="20240101120000" stop="20240101130000")";
  // The encoding named in the XML declaration decides how the title bytes are read, and the result
  // is compared as UTF-8. An unknown encoding name is a FormatError.
  const auto cyrillic = XmltvParser::parse("<?xml version=\"1.0\" encoding=\"windows-1251\"?><tv>" +
                                           programme(attrs, "<title>\xC2\xF0\xE5\xEC\xFF</title>") + "</tv>");
  ASSERT_EQ(cyrillic.size(), 1u);
  EXPECT_EQ(cyrillic[0].title, "Время");
  EXPECT_THROW((void)XmltvParser::parse("<?xml version=\"1.0\" encoding=\"no-such-charset\"?><tv/>"),
               FormatError);
}

TEST(XmltvParser, CapsHugeFieldsAtACharacterBoundary) {
  // Each é takes two bytes in UTF-8, and the leading x puts every é at an odd offset; the loop
  // runs about 100 bytes past the bound.
  std::string title;
  while (title.size() < XmltvParser::kMaxFieldBytes + 100) title += "é";
  const auto programs = parseOne(R"(channel="c" start="20240101120000" stop="20240101130000")",
                                 "<title>x" + title + "</title>");
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_LE(programs[0].title.size(), XmltvParser::kMaxFieldBytes);
  // At most kMaxFieldBytes are kept, and the title ends on the second byte of an é, so no
  // character is split.
  EXPECT_EQ(programs[0].title.back(), '\xA9');
}

TEST(XmltvParser, IncrementalFeedingMatchesWholeDocument) {
  const std::string doc = "<tv>" +
                          programme(R"(channel="c" start="20240101120000" stop="20240101130000")",
                                    "<title>Split across pieces</title><desc>Déjà vu</desc>") +
                          "</tv>";
  std::vector<EpgProgram> programs;
  XmltvReader reader([&programs](EpgProgram&& p) { programs.push_back(std::move(p)); });
  // One byte per feed call, so tags, text and the two-byte é are all split across pieces; the
  // result must match parsing the whole string.
  for (char c : doc) reader.feed(std::string_view(&c, 1));
  reader.finish();
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].title, "Split across pieces");
  EXPECT_EQ(programs[0].description, "Déjà vu");
}

}  // namespace
}  // namespace kelv
