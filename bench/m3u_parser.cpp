// Throughput and peak memory of the M3U parser over a synthetic playlist of
// 300,000 mixed entries (or the file given as the first argument).

#include "bench_support.h"
#include "synthetic_data.h"

#include "data/parsers/m3u_parser.h"

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>

using namespace kelv;
using namespace kelv::bench;

int main(int argc, char** argv) {
  QTemporaryDir dir;
  std::string path = argc > 1 ? argv[1] : dir.filePath(QStringLiteral("bench.m3u")).toStdString();
  const std::string halfPath = dir.filePath(QStringLiteral("half.m3u")).toStdString();
  if (argc <= 1) {
    writeM3u(path, 300'000);
    writeM3u(halfPath, 150'000);
  }
  warmPageCache(path);
  const double mib = fileMiB(path);
  std::printf("M3U parser, %s\n", path.c_str());

  auto streamed = [&](const std::string& file, const char* label) {
    warmPageCache(file);
    resetPeakRss();
    const double base = currentRssMiB();
    std::size_t count = 0;
    const Stopwatch watch;
    const auto summary = M3uParser::parseFile(file, [&count](M3uEntry&&) { ++count; });
    report(label, fileMiB(file), watch.seconds(), base, count);
    return summary.skipped;
  };
  // The half-size file first: peak figures are only comparable while the
  // heap has not yet grown.
  if (argc <= 1) streamed(halfPath, "parseFile, half the file, streamed");
  streamed(path, "parseFile, streamed to a counter");

  {
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    const M3uParseResult result = M3uParser::parseFile(path);
    report("parseFile, all entries kept", mib, watch.seconds(), base, result.entries.size());
  }
  {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    resetPeakRss();
    const double base = currentRssMiB();
    const Stopwatch watch;
    const M3uParseResult result = M3uParser::parseBytes(bytes);
    report("parseBytes from memory", mib, watch.seconds(), base, result.entries.size());
  }
  return 0;
}
