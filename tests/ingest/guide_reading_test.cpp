/*
 * Tests three pieces of guide loading: a streaming inflater for gzip, zlib and raw deflate data, a
 * guide file reader that works the same on plain and gzip files, and a splitter for
 * comma-separated guide URL lists. The inflater takes input in any chunk sizes and passes its
 * output to a callback. It enforces a cap on output size and reports bad input as FormatError. The
 * guide reader applies its size cap to the XML text rather than to the file bytes.
 */
#include "core/errors/app_failure.h"
#include "core/utils/gzip_inflater.h"
#include "data/parsers/guide_file.h"
#include "data/parsers/guide_url_list.h"
#include "support/gzip_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace kelv {
namespace {

using test::gzipBytes;

// Feeds the data in fixed-size pieces, with the last piece possibly shorter, then calls finish.
// Output is collected through the sink, and a FormatError from feed or finish propagates to the
// caller. The default cap is 1 MiB.
std::string inflateAll(std::string_view data, std::size_t pieceBytes, std::int64_t cap = 1 << 20,
                       GzipInflater::Format format = GzipInflater::Format::gzip) {
  std::string out;
  GzipInflater inflater(
      cap, [&out](std::string_view piece) { out.append(piece); }, format);
  for (std::size_t at = 0; at < data.size(); at += pieceBytes) inflater.feed(data.substr(at, pieceBytes));
  inflater.finish();
  return out;
}

// A piece size of 1 splits every header and block boundary, 7 gives uneven splits, and the whole
// size sends everything in one call.
TEST(GzipInflater, InflatesWhateverTheChunking) {
  const std::string text(100'000, 'x');
  using Format = GzipInflater::Format;
  const std::tuple<const char*, std::string, Format> streams[] = {
      {"gzip", gzipBytes(text), Format::gzip},
      {"zlib", test::deflateBytes(text), Format::deflate},
      {"raw deflate", test::deflateBytes(text, false), Format::deflate},
  };
  for (const auto& [name, data, format] : streams) {
    for (const std::size_t piece : {std::size_t(1), std::size_t(7), data.size()}) {
      EXPECT_EQ(inflateAll(data, piece, 1 << 20, format), text) << name << ", pieces of " << piece;
    }
  }
  // Concatenated members read as one stream; zeros after the last one are padding.
  EXPECT_EQ(inflateAll(gzipBytes("<tv>") + gzipBytes("</tv>") + std::string(3, '\0'), 5), "<tv></tv>");
}

// "damaged" flips bits in one middle byte with XOR 0x55. "truncated" drops the last 6 bytes, which
// lie in the gzip trailer.
TEST(GzipInflater, RefusesDamagedTruncatedAndOversizedData) {
  const std::string good = gzipBytes(std::string(5000, 'y'));
  std::string damaged = good;
  damaged[good.size() / 2] = static_cast<char>(damaged[good.size() / 2] ^ 0x55);
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"not gzip", [] { (void)inflateAll("<tv></tv>", 4); }},
      {"damaged", [&] { (void)inflateAll(damaged, 64); }},
      {"truncated", [&] { (void)inflateAll(good.substr(0, good.size() - 6), 64); }},
      {"over the cap", [&] { (void)inflateAll(good, 64, 4999); }},
  };
  for (const auto& [name, run] : cases) EXPECT_THROW(run(), FormatError) << name;
  // The output is exactly 5000 bytes: a cap of 5000 passes while 4999 throws, so a cap equal to
  // the output size is allowed.
  EXPECT_EQ(inflateAll(good, 64, 5000).size(), 5000u);
}

// The guide holds one programme with a Cyrillic title, so the check also covers UTF-8 text
// surviving the reader.
TEST(GuideFile, ReadsPlainAndCompressedGuidesUnderOneCap) {
  const std::string xml =
      "<tv><programme start=\"20240101120000 +0200\" stop=\"20240101130000 +0200\" channel=\"a\">"
      "<title>Новости</title></programme></tv>";
  QTemporaryDir dir;
  // Writes the bytes in binary mode into the temporary directory and returns the path.
  auto write = [&dir](const char* name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return std::filesystem::path(path);
  };
  // The gzip copy is named guide.xml with no .gz suffix, so the reader must recognise compressed
  // content without relying on the file name.
  for (const auto& file : {write("plain.xml", xml), write("guide.xml", gzipBytes(xml))}) {
    std::vector<EpgProgram> programs;
    GuideFile::read(file, static_cast<std::int64_t>(xml.size()),
                    [&programs](EpgProgram&& p) { programs.push_back(std::move(p)); });
    ASSERT_EQ(programs.size(), 1u) << file;
    EXPECT_EQ(programs[0].title, "Новости");
    // The cap is on the XML text, so the small compressed file fails the same way.
    EXPECT_THROW(GuideFile::read(file, static_cast<std::int64_t>(xml.size()) - 1, [](EpgProgram&&) {}),
                 FormatError)
        << file;
  }
}

// In the cases, a comma splits only where another address follows. Items are trimmed, and empty
// items and trailing commas are dropped. Commas inside a query, such as ch=1,2,3, stay part of
// that address.
TEST(GuideUrlList, SplitsAtCommasThatStartAnotherAddress) {
  using List = std::vector<std::string>;
  const std::pair<const char*, List> cases[] = {
      {"http://a/epg.xml.gz,https://b/epg", List{"http://a/epg.xml.gz", "https://b/epg"}},
      {" http://a/e.xml , http://b/e.xml ,", List{"http://a/e.xml", "http://b/e.xml"}},
      {"http://a/e?ch=1,2,3", List{"http://a/e?ch=1,2,3"}},
      {"http://a/e,,http://b/e", List{"http://a/e", "http://b/e"}},
      {"http://a/e", List{"http://a/e"}},
      {" , ", List{}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(GuideUrlList::split(text), expected) << text;
}

}  // namespace
}  // namespace kelv
