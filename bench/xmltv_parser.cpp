// Throughput and peak memory of the XMLTV parser over a synthetic guide of
// 2,000 channels × 7 days (or the file given as the first argument).

#include "bench_support.h"
#include "synthetic_data.h"

#include "data/parsers/xmltv_parser.h"

#include <QTemporaryDir>

#include <cstdio>

using namespace kelv;
using namespace kelv::bench;

int main(int argc, char** argv) {
  QTemporaryDir dir;
  std::string path = argc > 1 ? argv[1] : dir.filePath(QStringLiteral("bench.xml")).toStdString();
  const std::string halfPath = dir.filePath(QStringLiteral("half.xml")).toStdString();
  if (argc <= 1) {
    writeXmltv(path, 2000, 7);
    writeXmltv(halfPath, 1000, 7);
  }
  std::printf("XMLTV parser, %s\n", path.c_str());

  auto streamed = [&](const std::string& file, const char* label) {
    warmPageCache(file);
    resetPeakRss();
    const double base = currentRssMiB();
    std::size_t count = 0;
    const Stopwatch watch;
    XmltvParser::parseFile(file, [&count](EpgProgram&&) { ++count; });
    report(label, fileMiB(file), watch.seconds(), base, count);
  };
  // The half-size file first: peak figures are only comparable while the
  // heap has not yet grown.
  if (argc <= 1) streamed(halfPath, "parseFile, half the file, streamed");
  streamed(path, "parseFile, streamed to a counter");

  warmPageCache(path);
  resetPeakRss();
  const double base = currentRssMiB();
  const Stopwatch watch;
  const auto programs = XmltvParser::parseFile(path);
  report("parseFile, all programmes kept", fileMiB(path), watch.seconds(), base, programs.size());
  return 0;
}
