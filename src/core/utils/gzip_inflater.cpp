#include "core/utils/gzip_inflater.h"

#include "core/errors/app_failure.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace kelv {

namespace {

constexpr std::size_t kOutputBytes = 256 * 1024;
// What inflating on the clock writes between two looks at it: its reader may
// keep the output in fresh memory, tens of microseconds a page on some machines.
constexpr std::size_t kTimedOutputBytes = 32 * 1024;
// zlib's window bits plus 16: read a gzip header and trailer, not raw deflate.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kZlibWindowBits = 15;
constexpr int kRawWindowBits = -15;

// A zlib header: deflate with a window zlib can read, and a check that holds.
bool isZlibHeader(std::string_view head) {
  const auto first = static_cast<unsigned char>(head[0]);
  const auto second = static_cast<unsigned char>(head[1]);
  return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

}  // namespace

struct GzipInflater::Stream {
  z_stream z{};
  std::array<unsigned char, kOutputBytes> out{};

  explicit Stream(int windowBits) {
    if (inflateInit2(&z, windowBits) != Z_OK) throw std::bad_alloc();
  }
  ~Stream() { inflateEnd(&z); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
};

GzipInflater::GzipInflater(std::int64_t maxOutputBytes, Output output, Format format)
    : stream_(format == Format::gzip ? std::make_unique<Stream>(kGzipWindowBits) : nullptr),
      format_(format),
      maxOutputBytes_(maxOutputBytes),
      output_(std::move(output)) {}

GzipInflater::~GzipInflater() = default;

bool GzipInflater::hasMagic(std::string_view head) noexcept {
  return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1F &&
         static_cast<unsigned char>(head[1]) == 0x8B;
}

void GzipInflater::feed(std::string_view compressed) {
  feed(compressed, QDeadlineTimer(QDeadlineTimer::Forever));
}

void GzipInflater::feed(std::string_view compressed, const QDeadlineTimer& until) {
  if (waiting() || until.hasExpired()) {
    pending_.append(compressed);
    return;
  }
  if (stream_) return inflateSome(compressed, until);
  const std::size_t take = std::min(2 - head_.size(), compressed.size());
  head_.append(compressed.substr(0, take));
  if (head_.size() < 2) return;
  stream_ = std::make_unique<Stream>(isZlibHeader(head_) ? kZlibWindowBits : kRawWindowBits);
  inflateSome(head_ + std::string(compressed.substr(take)), until);
}

bool GzipInflater::resume(const QDeadlineTimer& until) {
  if (!waiting()) return true;
  if (until.hasExpired()) return false;
  // What waits is taken out first: a pause puts what is left of it back.
  const std::string input = std::exchange(pending_, std::string());
  if (!stream_) {
    feed(input, until);
  } else {
    inflateSome(input, until);
  }
  return !waiting();
}

void GzipInflater::inflateSome(std::string_view compressed, const QDeadlineTimer& until) {
  z_stream& z = stream_->z;
  const std::size_t outputBytes = until.isForever() ? kOutputBytes : kTimedOutputBytes;
  bool drain = std::exchange(draining_, false);
  while (!trailing_ && (!compressed.empty() || drain)) {
    drain = false;
    if (!memberOpen_) {
      // Padding after the last member (some servers add zeros) is ignored, as gunzip does.
      if (members_ > 0 && static_cast<unsigned char>(compressed[0]) != 0x1F) {
        trailing_ = true;
        return;
      }
      memberOpen_ = true;
    }
    const auto n = static_cast<uInt>(std::min<std::size_t>(compressed.size(), UINT_MAX / 2));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = n;
    int status = Z_OK;
    do {
      z.next_out = stream_->out.data();
      z.avail_out = static_cast<uInt>(outputBytes);
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        throw FormatError(QStringLiteral("damaged %1 data: ").arg(kindName()) +
                          QString::fromUtf8(z.msg ? z.msg : "inflate failed"));
      }
      const std::size_t produced = outputBytes - z.avail_out;
      inflated_ += static_cast<std::int64_t>(produced);
      if (inflated_ > maxOutputBytes_) {
        throw FormatError(QStringLiteral("larger than %1 bytes once inflated").arg(maxOutputBytes_));
      }
      if (produced > 0)
        output_(std::string_view(reinterpret_cast<const char*>(stream_->out.data()), produced));
      if (status == Z_STREAM_END) {
        memberOpen_ = false;
        ++members_;
        inflateReset(&z);
        // A deflate body is one stream; what follows it is not read.
        if (format_ == Format::deflate) trailing_ = true;
        break;
      }
      if (until.hasExpired() && (z.avail_in > 0 || z.avail_out == 0)) {
        // The rest later; with no input left, zlib may still hold output.
        pending_.assign(compressed.substr(n - z.avail_in));
        draining_ = pending_.empty();
        return;
      }
    } while (z.avail_in > 0 || z.avail_out == 0);
    compressed.remove_prefix(n - z.avail_in);
  }
}

void GzipInflater::finish() {
  Q_ASSERT(!waiting());
  if (memberOpen_ || (!stream_ && !head_.empty()))
    throw FormatError(QStringLiteral("%1 data ends early").arg(kindName()));
}

QString GzipInflater::kindName() const {
  return format_ == Format::gzip ? QStringLiteral("gzip") : QStringLiteral("deflate");
}

}  // namespace kelv
