#pragma once

#include "core/network/http_error.h"
#include "core/network/http_wire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkCookieJar;

namespace kelv {
class ServerSlots;
}

namespace kelv {

// Lets a caller abandon a request; the request then fails with HttpError::Type::cancel.
class HttpCancelToken : public QObject {
  Q_OBJECT
 public:
  void cancel();
  [[nodiscard]] bool isCancelled() const noexcept { return cancelled_; }
 signals:
  void cancelled();

 private:
  bool cancelled_ = false;
};

struct HttpOptions {
  HttpHeaders headers;
  // Replaces the client's receive limit for this request.
  std::optional<std::chrono::milliseconds> receiveTimeout;
  // The whole request, tries and waits between them included: the receive
  // limit only watches for silence, not for a body that trickles without
  // end. Passing it fails with receiveTimeout.
  std::optional<std::chrono::milliseconds> deadline;
  // Whether a receive timeout before the head is sent again: a server that
  // accepted and then said nothing mostly says nothing the next time too.
  bool retrySilence = true;
  // Statuses of 500 and above come back as responses too.
  bool acceptAnyStatus = false;
  // Bound of a body kept in memory.
  qint64 maxBodyBytes = qint64(512) * 1024 * 1024;
  // Bound of a streamed or downloaded body; none by default.
  std::optional<qint64> maxStreamBytes;
  std::shared_ptr<HttpCancelToken> cancelToken;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // as received
  QByteArray body;      // empty when the body was streamed or downloaded
  QUrl url;             // after redirects
  int redirects = 0;
  // Nothing but the connection's end told where the body ended (no length,
  // no chunks, no compressed stream): an orderly close that came early looks
  // the same. What the body holds may still tell (a picture's end marker).
  bool endedByTheClose = false;
  qint64 bodyBytes = 0;

  // First header of that name, compared without letter case.
  [[nodiscard]] std::optional<QByteArray> header(QByteArrayView name) const;
};

// Receives a body piece by piece instead of buffering it. `onHead` runs once
// when status and headers are known; returning false skips the body.
// `onChunk` returning false stops reading; the response still comes back.
// An exception thrown by either aborts the request and reaches the caller.
struct HttpBodySink {
  std::function<bool(const HttpResponse& head)> onHead;
  std::function<bool(QByteArrayView chunk)> onChunk;
};

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QByteArray body;
  HttpOptions options;
};

// The waits between retries; tests replace the real timer. A wait ends early
// once `cancel` (when there is one) is cancelled.
using RetryWait = std::function<QCoro::Task<void>(std::chrono::milliseconds, HttpCancelToken* cancel)>;

struct HttpClientConfig {
  std::chrono::milliseconds connectTimeout{12'000};
  std::chrono::milliseconds receiveTimeout{20'000};
  RetryWait retryWait;  // a timer or the cancel when empty
};

// HTTP/1.1 over a connection per request (HttpConnection), which reads the
// answer's framing itself: separate connect and receive limits, every status
// below 500 is a response, redirects are followed (never from https to
// http), transient GET failures are sent again (RetryInterceptor), except a
// receive timeout once the body has begun. A body over its bound fails with
// BodyTooLargeError, at once when its declared length says so; a body sent
// in content codings (gzip, deflate, one or more) is decoded as it arrives
// and counts by what it inflates to, and one in a coding it cannot undo
// fails (an answer without a body has none to decode; a status outside 2xx
// comes back as it is, without such a body). A body shorter than
// its declared length, a chunked one without its last chunk, one without
// either that a reset ended (over TLS, that ended without the closure
// alert), or a compressed one whose stream did not end, fails as a
// connection error ("connection closed before the end"). At most six connections go to one server at once;
// cookies are kept for the client's later requests, and the caller's
// Authorization and Cookie headers go to the server it asked only, not
// where a redirect leads. Lives on the thread that made it; keep it alive
// while its requests run.
class HttpClient {
 public:
  explicit HttpClient(HttpClientConfig config = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  QCoro::Task<HttpResponse> get(QUrl url, HttpOptions options = {});
  QCoro::Task<HttpResponse> post(QUrl url, QByteArray body, HttpOptions options = {});
  // A GET whose body goes to `sink`. A failure after the head has been handed
  // over is not retried, so the sink never sees a body twice.
  QCoro::Task<HttpResponse> getStream(QUrl url, HttpBodySink sink, HttpOptions options = {});
  // A GET whose body (of a 2xx answer only) is written to `filePath`,
  // replacing the file. A file that cannot be written raises StorageFailure.
  QCoro::Task<HttpResponse> download(QUrl url, QString filePath, HttpOptions options = {});
  QCoro::Task<HttpResponse> send(HttpRequest request, std::shared_ptr<HttpBodySink> sink = nullptr);

  [[nodiscard]] const HttpClientConfig& config() const noexcept { return config_; }

 private:
  QCoro::Task<HttpResponse> sendOnce(const HttpRequest& request, const std::shared_ptr<HttpBodySink>& sink,
                                     std::optional<std::chrono::milliseconds> timeLeft, bool& headDelivered);
  // `callersServer`: the hop goes to the server the caller asked for.
  [[nodiscard]] HttpHeaders headersFor(const HttpRequest& request, const QUrl& url, bool callersServer,
                                       const std::optional<QByteArray>& authorization) const;

  HttpClientConfig config_;
  std::unique_ptr<QNetworkCookieJar> cookies_;
  // Shared with the places it gives, which may outlive the client.
  std::shared_ptr<ServerSlots> slots_;
};

}  // namespace kelv
