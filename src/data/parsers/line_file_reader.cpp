/*
 * Reads a file in chunks and delivers its lines through callbacks. `read` makes two passes. First
 * `isUtf8` scans the whole file; then the file is reopened and split at newlines, and each line is
 * passed on unchanged or converted from Latin-1. A partial line is carried between chunks, and its
 * size is kept within the line limit. Once a line exceeds the limit, the rest of it is discarded
 * and only `onOverlong` is called.
 */
#include "data/parsers/line_file_reader.h"

#include "core/utils/utf8_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace kelv {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file)
    throw std::system_error(errno, std::generic_category(), "cannot open " + path.filename().string());
  return file;
}

// Reads the next chunk into `buffer`; returns the byte count (0 at the end).
std::size_t readChunk(std::FILE* file, std::vector<char>& buffer) {
  const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
  if (n < buffer.size() && std::ferror(file)) {
    // errno may be zero after a failed fread, so EIO stands in.
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "read failed");
  }
  return n;
}

// Where a chunk can be cut without splitting a UTF-8 sequence.
std::size_t safeCut(std::string_view bytes) noexcept {
  const std::size_t n = bytes.size();
  // Looks back up to three bytes for a lead byte whose sequence runs past the end. For example, a
  // three-byte lead followed by one continuation byte is cut before the lead, which leaves those
  // two bytes for the next chunk.
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;
    if (c >= 0xC0 && Utf8Text::sequenceLength(c) > back) return n - back;
    // A complete final sequence or an ASCII byte allows cutting at the end.
    return n;
  }
  return n;
}

// Chunks of up to 1 MiB, no larger than the file: a small file needs no big buffer.
std::vector<char> chunkBuffer(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A full chunk is used when the size cannot be read. The clamp to at least 1 gives an empty file
  // a non-empty buffer.
  return std::vector<char>(error ? kChunkBytes : std::clamp<std::size_t>(size, 1, kChunkBytes));
}

}  // namespace

LineFileReader::LineFileReader(std::filesystem::path path, std::size_t maxLineBytes)
    : path_(std::move(path)), maxLineBytes_(maxLineBytes) {}

bool LineFileReader::isUtf8() const {
  File file = openFile(path_);
  std::vector<char> buffer = chunkBuffer(path_);
  std::string carry;
  for (;;) {
    const std::size_t n = readChunk(file.get(), buffer);
    // At end of file the held-back tail is validated too, so a truncated final sequence marks the
    // file as not UTF-8.
    if (n == 0) return Utf8Text::isValid(carry);
    carry.append(buffer.data(), n);
    const std::size_t cut = safeCut(carry);
    if (!Utf8Text::isValid(std::string_view(carry).substr(0, cut))) return false;
    // Only the incomplete tail stays in `carry`, at most three bytes.
    carry.erase(0, cut);
  }
}

void LineFileReader::read(const OnLine& onLine, const OnOverlong& onOverlong) const {
  // The whole-file check runs before any line is delivered, so one invalid byte anywhere switches
  // every line to Latin-1.
  const bool utf8 = isUtf8();
  File file = openFile(path_);
  std::vector<char> buffer = chunkBuffer(path_);
  std::string partial;
  std::string decoded;
  bool overlong = false;
  bool first = true;

  const auto deliver = [&](std::string_view line) {
    if (utf8) {
      onLine(line);
      return;
    }
    decoded.clear();
    // Only the first line can carry the signature. It is copied unchanged, because Latin-1
    // conversion would turn its bytes into other characters.
    if (first && line.starts_with(kBom)) {
      decoded.append(kBom);
      line.remove_prefix(kBom.size());
    }
    Utf8Text::appendLatin1(decoded, line);
    onLine(decoded);
  };
  const auto finishLine = [&](std::string_view tail) {
    // A line is reported rather than delivered when it overflows here. For example, with a limit
    // of 10, 6 held bytes and a 5-byte tail make 11.
    if (overlong || partial.size() + tail.size() > maxLineBytes_) {
      onOverlong();
    } else if (partial.empty()) {
      // A line that lies wholly inside one chunk goes straight from the buffer without being
      // copied.
      deliver(tail);
    } else {
      partial.append(tail);
      deliver(partial);
    }
    partial.clear();
    overlong = false;
    // `first` turns false after any line, even one that was dropped.
    first = false;
  };

  for (;;) {
    const std::size_t n = readChunk(file.get(), buffer);
    if (n == 0) break;
    std::string_view chunk(buffer.data(), n);
    for (;;) {
      const void* found = std::memchr(chunk.data(), '\n', chunk.size());
      if (!found) break;
      const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
      finishLine(chunk.substr(0, end));
      chunk.remove_prefix(end + 1);
    }
    if (!overlong) {
      // The bytes after the last newline wait for the next chunk. If they would exceed the limit,
      // the line is marked overlong and the held bytes are freed.
      if (partial.size() + chunk.size() > maxLineBytes_) {
        overlong = true;
        partial.clear();
      } else {
        partial.append(chunk);
      }
    }
  }
  // A final line without a newline is still delivered or reported; a file ending in a newline
  // produces no extra empty line.
  if (overlong || !partial.empty()) finishLine({});
}

}  // namespace kelv
