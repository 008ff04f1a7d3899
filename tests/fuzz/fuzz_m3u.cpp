// M3U playlists, read from memory and from a file: both readers must agree.
#include "data/parsers/m3u_parser.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kelv;

namespace {

// In memory where the system offers it: a disk file per input is slow.
struct ScratchFile {
  // The process id in the name gives each fuzzing process running side by side its own file.
  std::string path = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                     std::string("/kelv_fuzz_m3u_") + std::to_string(getpid()) + ".m3u";
  ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const M3uParseResult fromBytes = M3uParser::parseBytes(bytes);

  // Static, so the path is built once per process; every input truncates and rewrites the same
  // file, which is removed at exit.
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes it
  // before parseFile reads the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(size));
  const M3uParseResult fromFile = M3uParser::parseFile(path);
  // Counts, skipped lines and the EPG URL must match first; the loop then compares entries field
  // by field and stops at the first difference.
  bool same = fromBytes.entries.size() == fromFile.entries.size() && fromBytes.skipped == fromFile.skipped &&
              fromBytes.epgUrl == fromFile.epgUrl;
  for (std::size_t i = 0; same && i < fromBytes.entries.size(); ++i) {
    const M3uEntry& a = fromBytes.entries[i];
    const M3uEntry& b = fromFile.entries[i];
    same = a.title == b.title && a.url == b.url && a.attributes == b.attributes && a.headers == b.headers;
    (void)a.catchupDays();
  }
  // Aborting makes the fuzzer keep this input as a crash.
  if (!same) {
    std::fprintf(stderr, "file and memory readers disagree\n");
    std::abort();
  }
  return 0;
}
