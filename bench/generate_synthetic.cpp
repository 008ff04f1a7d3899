// Writes the synthetic benchmark inputs to files for other benchmarks and
// manual runs:  bench_generate_synthetic m3u <path> [entries]
//               bench_generate_synthetic xmltv <path> [channels] [days]

#include "synthetic_data.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "m3u") {
    kelv::bench::writeM3u(argv[2], argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 300'000);
    return 0;
  }
  if (argc >= 3 && std::string_view(argv[1]) == "xmltv") {
    kelv::bench::writeXmltv(argv[2], argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 2000,
                            argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 7);
    return 0;
  }
  std::fprintf(stderr, "usage: %s m3u <path> [entries] | xmltv <path> [channels] [days]\n", argv[0]);
  return 2;
}
