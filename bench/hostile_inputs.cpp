// Inputs shaped to make a parser quadratic: one #EXTINF line of a megabyte
// holding 80,000 attributes, a guide of 200,000 nested programmes, and a
// panel answer nested 40,000 levels deep. Each should take milliseconds.
// Then guide files that are gzip bombs: each should end at its bound. Last,
// answers sent with Content-Encoding gzip that inflate far past their caps,
// over loopback as a server sends them: a playlist, a guide, a panel answer
// and a picture should each fail at once, resident memory near their cap.

#include "bench_support.h"
#include "file_http_server.h"
#include "import_bench.h"

#include "core/errors/app_failure.h"
#include "core/network/error_mapping.h"
#include "data/datasources/remote/panel_body.h"
#include "data/parsers/guide_file.h"
#include "data/parsers/m3u_parser.h"
#include "data/parsers/xmltv_parser.h"
#include "shared/widgets/images/poster_image_provider.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickImageResponse>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kelv;
using namespace kelv::bench;

namespace {

// `head`, then `fill` repeated to `inflatedBytes`, gzip-compressed to `path`.
void writeBomb(const std::string& path, const std::string& head, char fill, std::int64_t inflatedBytes) {
  // A zeroed stream makes deflate use zlib's default allocators.
  z_stream z{};
  // Window bits of 15 + 16 make zlib write a gzip header and trailer rather than a zlib one.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::ofstream out(path, std::ios::binary);
  std::string in = head;
  std::string block(1 << 20, fill);
  std::string buffer(1 << 16, '\0');
  // Each call feeds all of `data` and drains the output in 64 KiB pieces. The loop goes on while a
  // pass fills the whole buffer, since that means more output may be waiting.
  const auto pump = [&](std::string& data, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  pump(in, Z_NO_FLUSH);
  // Whole 1 MiB blocks are written until `inflatedBytes` is reached, so 3 << 30 gives 3072 blocks
  // after the head.
  for (std::int64_t done = 0; done < inflatedBytes; done += static_cast<std::int64_t>(block.size()))
    pump(block, Z_NO_FLUSH);
  std::string none;
  // An empty input with Z_FINISH writes out the rest of the stream and the gzip trailer.
  pump(none, Z_FINISH);
  deflateEnd(&z);
}

// What a request that should fail ended with.
std::string outcomeOf(const std::function<void()>& request) {
  // Any exception is passed through the app's error mapping and printed as the failure and its
  // detail; a request that throws nothing prints "ACCEPTED".
  try {
    request();
  } catch (...) {
    const std::exception_ptr mapped = ErrorMapping::mapCurrent();
    const AppFailure& failure = ErrorMapping::failureOf(mapped);
    return (failure.toString() + QStringLiteral(": ") + failure.detail().value_or(QString())).toStdString();
  }
  return "ACCEPTED";
}

// Playlist, guide, panel answer and picture, each a bomb sent gzip-encoded.
void encodedBombs(const QTemporaryDir& dir) {
  const QString bomb = dir.filePath(QStringLiteral("bomb.gz"));
  // One file that inflates to 3 GiB of spaces serves every request below, because the route
  // returns it for any path.
  writeBomb(bomb.toStdString(), "", ' ', std::int64_t(3) << 30);
  const double compressedMiB = fileMiB(bomb.toStdString());
  // The header declares gzip encoding. Bodies are sent with a length, because `chunked` stays
  // false.
  FileHttpServer server([bomb](const QString&, const QUrlQuery&) { return bomb; },
                        "Content-Encoding: gzip\r\n");
  const std::string base = server.baseUrl().toStdString();
  // The compressed size is reported as the MiB, so the rate is over bytes sent. Peak memory is
  // counted from the RSS read just before the run.
  const auto measure = [compressedMiB](const char* what, const std::function<std::string()>& run) {
    resetPeakRss();
    const double rss = currentRssMiB();
    const Stopwatch watch;
    const std::string outcome = run();
    report(what, compressedMiB, watch.seconds(), rss, 0);
    std::printf("  -> %s\n", outcome.c_str());
  };

  measure("encoded bomb: playlist", [&] {
    // Each case gets its own temporary store, so no case sees rows left by another.
    const QTemporaryDir store;
    BenchImport bench(store, PlaylistSourceType::m3uUrl, base + "/list.m3u");
    return outcomeOf([&] { runOnEventLoop(bench.service->import(bench.playlist)); });
  });
  measure("encoded bomb: guide", [&] {
    const QTemporaryDir store;
    BenchImport bench(store, PlaylistSourceType::m3uUrl, base + "/list.m3u");
    // The playlist's guide URL points at the bomb, so `importEpg` fetches it.
    bench.playlist.epgUrl = base + "/guide.xml";
    return outcomeOf([&] { runOnEventLoop(bench.service->importEpg(bench.playlist)); });
  });
  measure("encoded bomb: panel answer", [&] {
    const QTemporaryDir store;
    BenchImport bench(store, PlaylistSourceType::xtream, base);
    bench.playlist.username = "u";
    // A panel source with username "u", and "p" passed as the second argument of `import`.
    return outcomeOf([&] { runOnEventLoop(bench.service->import(bench.playlist, std::string("p"))); });
  });
  measure("encoded bomb: picture", [&] {
    PosterImageProvider images(dir.filePath(QStringLiteral("images")));
    std::unique_ptr<QQuickImageResponse> response(images.requestImageResponse(
        PosterImageProvider::idFor(QString::fromStdString(base + "/poster.jpg")), QSize(200, 300)));
    QEventLoop loop;
    // A queued connection still quits the loop if `finished` is emitted after the connect but
    // before `exec()` starts, since the quit is delivered inside the loop.
    QObject::connect(response.get(), &QQuickImageResponse::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    loop.exec();
    const QString error = response->errorString();
    // An empty error string means a picture was produced.
    return error.isEmpty() ? std::string("ACCEPTED") : error.toStdString();
  });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  {
    std::string line = "#EXTM3U\n#EXTINF:-1";
    // Attributes are appended until the line is 64 bytes short of 1 MiB, which leaves room for the
    // title and URL. Each attribute has the form ` aN="v"`.
    for (int i = 0; line.size() < (1u << 20) - 64; ++i) line += " a" + std::to_string(i) + "=\"v\"";
    line += ",Title\nhttp://h/1.ts\n";
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    const M3uParseResult result = M3uParser::parse(line);
    // The attribute count of the first entry is reported as the item count, or 0 if no entry was
    // parsed.
    report("one 1 MiB #EXTINF line", line.size() / 1048576.0, watch.seconds(), base,
           result.entries.empty() ? 0 : result.entries[0].attributes.size());
  }
  {
    std::string guide = "<tv>";
    constexpr int kDepth = 200'000;
    // 200,000 opening tags, each leaving its title open, then all the closing tags, so the
    // elements nest 200,000 deep.
    for (int i = 0; i < kDepth; ++i)
      guide +=
          "\n<programme channel=\"c\" start=\"20240101000000 +0000\" stop=\"20240101010000 +0000\"><title>t";
    for (int i = 0; i < kDepth; ++i) guide += "</title></programme>\n";
    guide += "</tv>";
    std::size_t count = 0;
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    // The callback only counts programmes. Any std::exception from `feed` or `finish` counts as a
    // refusal.
    XmltvReader reader([&count](EpgProgram&&) { ++count; });
    bool refused = false;
    try {
      reader.feed(guide);
      reader.finish();
    } catch (const std::exception&) {
      refused = true;
    }
    report(refused ? "200,000 nested programmes: refused" : "200,000 nested programmes: read",
           guide.size() / 1048576.0, watch.seconds(), base, count);
  }
  {
    // 40,000 opening brackets then as many closing ones, placed under "user_info".
    const std::string body = "{\"user_info\":" + std::string(40'000, '[') + std::string(40'000, ']') + "}";
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    const PanelBody decoded = PanelBody::read(body, true);
    bool invalid = false;
    // Whether looking up "account_info" throws decides if the answer is reported as refused.
    try {
      (void)decoded.object("account_info");
    } catch (...) {
      invalid = true;
    }
    report(invalid ? "answer nested 40,000 deep: refused" : "answer nested 40,000 deep: ACCEPTED",
           body.size() / 1048576.0, watch.seconds(), base, 1);
  }
  {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("bomb.xml.gz")).toStdString();
    // Each bomb inflates to twice the 1 GiB cap, so reading must stop at the cap; the three bombs
    // overwrite the same file in turn.
    constexpr std::int64_t kCap = std::int64_t(1) << 30;
    const struct {
      const char* what;
      const char* head;
      char fill;
    } bombs[] = {{"gzip bomb: <tv> and spaces", "<tv>", ' '},
                 {"gzip bomb: one endless comment", "<tv><!--", 'x'},
                 {"gzip bomb: one endless attribute", "<tv><programme channel=\"", 'x'}};
    for (const auto& bomb : bombs) {
      writeBomb(path, bomb.head, bomb.fill, 2 * kCap);
      resetPeakRss();
      const double base = currentRssMiB();
      const Stopwatch watch;
      std::string outcome = "ACCEPTED";
      try {
        // Only FormatError is caught and printed; any other exception ends the program.
        GuideFile::read(path, kCap, [](EpgProgram&&) {});
      } catch (const FormatError& e) {
        outcome = e.message().toStdString();
      }
      report(bomb.what, static_cast<double>(std::filesystem::file_size(path)) / 1048576.0, watch.seconds(),
             base, 0);
      std::printf("  -> %s\n", outcome.c_str());
    }
  }
  {
    // The directory lives only for this block, so the bomb and the image folder are removed when
    // it ends.
    QTemporaryDir dir;
    encodedBombs(dir);
  }
  return 0;
}
