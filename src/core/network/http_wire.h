#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace kelv {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// First header of that name, compared without letter case.
[[nodiscard]] std::optional<QByteArray> headerOf(const HttpHeaders& headers, QByteArrayView name);
// The items of a list header over all its lines, split at commas, trimmed,
// in order; views into `headers`.
[[nodiscard]] QList<QByteArrayView> headerListOf(const HttpHeaders& headers, QByteArrayView name);

// Status and headers of an answer, as received.
struct HttpHead {
  int status = 0;
  HttpHeaders headers;
  // The Content-Length, where it frames the body (not a chunked one).
  std::optional<qint64> length;
  // None follows HEAD, 204 and 304, nor a Content-Length of 0.
  bool hasBody = true;
  // Neither a length nor chunks: only the end of the connection ends the body.
  bool toTheClose = false;
};

// The head of an HTTP/1.1 request: the request line, a Host header unless
// `headers` has one, then `headers`. `absoluteTarget` writes the whole
// address, as a proxy expects it.
[[nodiscard]] QByteArray writeRequestHead(const QByteArray& method, const QUrl& url,
                                          const HttpHeaders& headers, bool absoluteTarget = false);

// Reads an HTTP/1.1 answer as it arrives, in pieces of any size: the head
// (interim 1xx answers skipped), then the body as framed by Content-Length,
// by chunks, or by the end of the connection when neither is given; none
// after HEAD, 204 and 304. So it knows whether a body came whole: a chunked
// body must end with its last chunk, a declared length must arrive, and one
// without either must end with an orderly close.
class HttpResponseParser {
 public:
  enum class State { head, body, complete, stopped, failed };
  enum class Failure { none, malformed, cut };
  // Either returning false stops reading (State::stopped).
  using HeadHandler = std::function<bool(const HttpHead& head)>;
  using BodyHandler = std::function<bool(QByteArrayView piece)>;

  // Status line and headers together, and the trailers of a chunked body.
  static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
  // A chunk-size line with its extensions.
  static constexpr qsizetype kMaxLineBytes = 4096;

  HttpResponseParser(bool headRequest, HeadHandler onHead, BodyHandler onBody);

  // Reads what arrived; handlers run from here, and what they throw passes through.
  State feed(QByteArrayView bytes);
  // The connection ended: closed in order, a body that runs to the close is
  // complete; broken (a reset, an error), it is cut, as is any other answer
  // not read whole.
  State close(bool orderly = true);

  [[nodiscard]] State state() const noexcept { return state_; }
  [[nodiscard]] bool headReceived() const noexcept { return headReceived_; }
  [[nodiscard]] Failure failure() const noexcept { return failure_; }
  [[nodiscard]] const QString& error() const noexcept { return error_; }
  // The declared length of a body framed by it.
  [[nodiscard]] std::optional<qint64> contentLength() const noexcept;

 private:
  enum class Framing { none, length, chunked, close };
  enum class Chunk { size, data, dataEnd, trailers };

  QByteArrayView readHead(QByteArrayView bytes);
  void takeHead(const QByteArray& text);
  QByteArrayView readBody(QByteArrayView bytes);
  QByteArrayView readChunked(QByteArrayView bytes);
  // Collects one line into line_; false while it is not complete.
  bool collectLine(QByteArrayView& bytes, qsizetype limit, const char* tooLong);
  void takeChunkSize();
  void deliver(QByteArrayView piece);
  void fail(Failure failure, QString error);

  bool headRequest_;
  HeadHandler onHead_;
  BodyHandler onBody_;
  State state_ = State::head;
  Failure failure_ = Failure::none;
  QString error_;
  bool headReceived_ = false;
  QByteArray buffer_;  // the head so far
  qsizetype scanned_ = 0;
  qsizetype headBytes_ = 0;  // interim heads included
  Framing framing_ = Framing::none;
  Chunk chunk_ = Chunk::size;
  qint64 remaining_ = 0;  // of the body or the chunk
  std::optional<qint64> declared_;
  QByteArray line_;
  qsizetype trailerBytes_ = 0;
};

}  // namespace kelv
