#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace kelv::test {

// `text` compressed in one go with zlib's window bits (15 + 16: gzip,
// 15: a zlib stream, -15: raw deflate).
inline std::string compressedBytes(std::string_view text, int windowBits) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// `text` as one gzip member, the way gzip(1) writes it.
inline std::string gzipBytes(std::string_view text) { return compressedBytes(text, 15 + 16); }

// `text` as a "deflate" body: a zlib stream, or raw deflate as some servers send it.
inline std::string deflateBytes(std::string_view text, bool zlibStream = true) {
  return compressedBytes(text, zlibStream ? 15 : -15);
}

}  // namespace kelv::test
