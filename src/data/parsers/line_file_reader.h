#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kelv {

// Reads a text file in fixed-size chunks and hands out its lines as UTF-8,
// so that a file of any size is read with a bounded buffer. A file that is
// not valid UTF-8 is read as Latin-1 throughout (a leading UTF-8 signature
// stays a byte-order mark).
class LineFileReader {
 public:
  using OnLine = std::function<void(std::string_view)>;
  using OnOverlong = std::function<void()>;

  LineFileReader(std::filesystem::path path, std::size_t maxLineBytes);

  // Lines end at "\n"; a "\r" before it is left in the line. A line longer
  // than the limit is dropped and reported through `onOverlong`. Throws
  // std::system_error when the file cannot be opened or read.
  void read(const OnLine& onLine, const OnOverlong& onOverlong) const;
  // True when the whole file is valid UTF-8.
  [[nodiscard]] bool isUtf8() const;

 private:
  std::filesystem::path path_;
  std::size_t maxLineBytes_;
};

}  // namespace kelv
