#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace kelv::test {

// One request as the server received it.
struct LoopbackRequest {
  QByteArray method;
  QByteArray path;                               // without the query
  QByteArray query;                              // without the "?"
  QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
  QByteArray body;
  qint64 receivedAtMs = 0;  // since the server started listening

  [[nodiscard]] QByteArray header(const QByteArray& name) const;
};

// What the server does with one request on a path.
struct LoopbackResponse {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  std::chrono::milliseconds delay{0};   // wait before answering
  bool stall = false;                   // read the request, never answer
  bool drop = false;                    // close the connection without an answer
  std::optional<qsizetype> stallAfter;  // send the head and this many body bytes, then go silent
  std::optional<qsizetype> dropAfter;   // send the head and this many body bytes, then close
  bool reset = false;                   // end a dropAfter with a reset instead of a close
  // Over TLS: end the connection without the closure alert (close_notify),
  // with the TCP connection's end alone.
  bool noClosureAlert = false;
  // End the answer with a FIN and, this long after it, a reset (at once for
  // zero: before the client can read any of it).
  std::optional<std::chrono::milliseconds> resetAfterFin;
  // Send the body in chunks (Transfer-Encoding: chunked); a dropAfter leaves
  // out the last one, ending after a whole chunk or, with insideChunk, within
  // one; a stallAfter sends its bytes as chunks.
  bool chunked = false;
  bool insideChunk = false;
  // Send neither a length nor chunks: the body runs until the connection ends.
  bool unframed = false;
  // Sent as it is in place of an answer, then the connection closes.
  std::optional<QByteArray> raw;
  // Send the body this many bytes at a time, one piece per interval, then close.
  struct Trickle {
    qsizetype bytes = 50;
    std::chrono::milliseconds every{20};
  };
  std::optional<Trickle> trickle;

  static LoopbackResponse ok(QByteArray body, QByteArray contentType = "text/plain");
  static LoopbackResponse withStatus(int status, QByteArray body = {});
  // `body` sent gzip-encoded (Content-Encoding: gzip).
  static LoopbackResponse gzipEncoded(const QByteArray& body, QByteArray contentType = "text/plain");
};

// Ways an answer breaks off halfway: closed or reset, its body as it is,
// gzip-encoded, in chunks (cut after a whole chunk or within one), or
// without a length (where only a reset, or a gzip stream that did not end,
// tells the cut from the end).
struct BodyCut {
  const char* name;
  bool gzip;
  bool chunked;
  bool reset;
  bool insideChunk = false;
  bool unframed = false;

  // `body` as an answer that ends after half of what it sends.
  [[nodiscard]] LoopbackResponse of(const QByteArray& body, QByteArray contentType = "text/plain") const;
};
// Every cut a client can tell from a whole body.
inline constexpr BodyCut kBodyCuts[] = {{"closed", false, false, false},
                                        {"reset", false, false, true},
                                        {"gzip, closed", true, false, false},
                                        {"gzip, reset", true, false, true},
                                        {"gzip chunked, closed", true, true, false},
                                        {"chunked, closed after a chunk", false, true, false},
                                        {"chunked, reset after a chunk", false, true, true},
                                        {"chunked, closed within a chunk", false, true, false, true},
                                        {"chunked, reset within a chunk", false, true, true, true},
                                        {"no length, reset", false, false, true, false, true},
                                        {"no length, gzip, reset", true, false, true, false, true},
                                        {"no length, gzip, closed", true, false, false, false, true}};

// A certificate and its key for a TLS server on 127.0.0.1 (valid for that
// address and "localhost"), trusted by no one unless a test says so.
struct LoopbackTls {
  QSslCertificate certificate;
  QSslKey key;

  static LoopbackTls fixture();
};

// Trusts the fixture's certificate in the default TLS settings while it lives.
class TrustLoopbackCertificate {
 public:
  explicit TrustLoopbackCertificate(const LoopbackTls& tls);
  ~TrustLoopbackCertificate();
  TrustLoopbackCertificate(const TrustLoopbackCertificate&) = delete;
  TrustLoopbackCertificate& operator=(const TrustLoopbackCertificate&) = delete;

 private:
  QSslConfiguration previous_;
};

// A scriptable HTTP/1.1 server on 127.0.0.1 (port 0) for tests, over TLS
// when given an identity. Every answer closes its connection; unknown paths
// answer 404.
class LoopbackHttpServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

  explicit LoopbackHttpServer(QObject* parent = nullptr);
  explicit LoopbackHttpServer(const LoopbackTls& tls, QObject* parent = nullptr);
  ~LoopbackHttpServer() override;

  // The same answer on every hit.
  void route(const QByteArray& path, LoopbackResponse response);
  // Hit n gets answer n; the last answer repeats once the list runs out.
  void routeSequence(const QByteArray& path, std::vector<LoopbackResponse> responses);
  void routeHandler(const QByteArray& path, Handler handler);

  [[nodiscard]] quint16 port() const;
  // http://127.0.0.1:<port><pathAndQuery> (https with TLS)
  [[nodiscard]] QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;
  [[nodiscard]] int hits(const QByteArray& path) const;
  // Resets sent after a FIN (LoopbackResponse::resetAfterFin).
  [[nodiscard]] int resetsAfterFin() const noexcept { return resetsAfterFin_; }
  // Closes every connection still open (a stalled answer among them).
  void closeConnections();
  // Sends the rest of every answer a stallAfter held back and ends it as it
  // would have ended (its last chunk, its close), where the client still listens.
  void resumeStalled();
  // Answers a stallAfter has held back so far (their head and first bytes sent).
  [[nodiscard]] std::size_t stalledAnswers() const noexcept { return stalled_.size(); }
  [[nodiscard]] const std::vector<LoopbackRequest>& requests() const noexcept { return requests_; }

  // A loopback port on which nothing listens (connections are refused).
  [[nodiscard]] static quint16 refusedPort();

 private:
  void onNewConnection();
  void onReadyRead(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const LoopbackRequest& request);
  void write(QTcpSocket* socket, const LoopbackResponse& response);
  void trickle(QTcpSocket* socket, QByteArray body, LoopbackResponse::Trickle pace);
  // Closes the connection at the end of an answer, as the answer says.
  void end(QTcpSocket* socket, const LoopbackResponse& response);

  std::unique_ptr<QTcpServer> server_;
  QElapsedTimer clock_;
  QHash<QByteArray, Handler> handlers_;
  QHash<QByteArray, int> hits_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  std::vector<LoopbackRequest> requests_;
  std::vector<std::pair<QPointer<QTcpSocket>, LoopbackResponse>> stalled_;
  int resetsAfterFin_ = 0;
};

}  // namespace kelv::test
