// HTTP/1.1 answers as a server sends them: read whole, and in pieces cut
// where the input says, the parser must make the same of them, whether the
// connection then closed in order or broke.
#include "core/network/http_wire.h"

#include <cstdio>
#include <cstdlib>

using namespace kelv;

namespace {

struct Reading {
  HttpResponseParser::State state;
  QString error;
  int heads = 0;
  int status = 0;
  QByteArray body;

  bool operator==(const Reading&) const = default;
};

Reading read(QByteArrayView answer, qsizetype piece, bool headRequest, bool orderly) {
  Reading reading;
  HttpResponseParser parser(
      headRequest,
      [&reading](const HttpHead& head) {
        ++reading.heads;
        reading.status = head.status;
        return true;
      },
      [&reading](QByteArrayView bytes) {
        reading.body += bytes;
        return true;
      });
  for (qsizetype at = 0; at < answer.size(); at += piece) {
    parser.feed(answer.sliced(at, std::min(piece, answer.size() - at)));
  }
  reading.state = parser.close(orderly);
  reading.error = parser.error();
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the piece size, whether the request was a HEAD and
  // whether the connection broke at the end.
  const qsizetype piece = (data[0] & 0x3f) + 1;
  const bool headRequest = (data[0] & 0x40) != 0;
  const bool orderly = (data[0] & 0x80) == 0;
  const QByteArrayView answer(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const Reading whole = read(answer, std::max<qsizetype>(answer.size(), 1), headRequest, orderly);
  if (!(read(answer, piece, headRequest, orderly) == whole) || whole.heads > 1) {
    std::fprintf(stderr, "the answer reads differently in pieces of %lld\n", static_cast<long long>(piece));
    std::abort();
  }
  return 0;
}
