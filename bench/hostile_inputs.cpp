// Inputs shaped to make a parser quadratic: one #EXTINF line of a megabyte
// holding 80,000 attributes, a guide of 200,000 nested programmes, and a
// panel answer nested 40,000 levels deep. Each should take milliseconds.

#include "bench_support.h"

#include "data/datasources/remote/panel_body.h"
#include "data/parsers/m3u_parser.h"
#include "data/parsers/xmltv_parser.h"

#include <cstdio>
#include <string>

using namespace kelv;
using namespace kelv::bench;

int main() {
  {
    std::string line = "#EXTM3U\n#EXTINF:-1";
    for (int i = 0; line.size() < (1u << 20) - 64; ++i) line += " a" + std::to_string(i) + "=\"v\"";
    line += ",Title\nhttp://h/1.ts\n";
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    const M3uParseResult result = M3uParser::parse(line);
    report("one 1 MiB #EXTINF line", line.size() / 1048576.0, watch.seconds(), base,
           result.entries.empty() ? 0 : result.entries[0].attributes.size());
  }
  {
    std::string guide = "<tv>";
    constexpr int kDepth = 200'000;
    for (int i = 0; i < kDepth; ++i)
      guide +=
          "\n<programme channel=\"c\" start=\"20240101000000 +0000\" stop=\"20240101010000 +0000\"><title>t";
    for (int i = 0; i < kDepth; ++i) guide += "</title></programme>\n";
    guide += "</tv>";
    std::size_t count = 0;
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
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
    const std::string body = "{\"user_info\":" + std::string(40'000, '[') + std::string(40'000, ']') + "}";
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    const PanelBody decoded = PanelBody::read(body, true);
    bool invalid = false;
    try {
      (void)decoded.object("account_info");
    } catch (...) {
      invalid = true;
    }
    report(invalid ? "answer nested 40,000 deep: refused" : "answer nested 40,000 deep: ACCEPTED",
           body.size() / 1048576.0, watch.seconds(), base, 1);
  }
  return 0;
}
