#pragma once

#include "core/network/http_wire.h"
#include "core/network/socket_end_probe.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QTcpSocket;

namespace kelv {

// One HTTP/1.1 request and its answer over a connection of its own
// ("Connection: close"): nothing is ever sent twice on it, and the answer's
// framing is read here, so a body cut before its declared length or its last
// chunk, or one without either that a reset ended (or, over TLS, that ended
// without the closure alert), fails instead of ending as complete. How the
// connection ended is taken when its end is first seen. The answer is read a
// few milliseconds of work per turn of the event loop, however fast it comes,
// what its reader puts off included. The proxy is the one the system
// settings give for the address: a plain request goes whole to an HTTP
// proxy, anything else through a tunnel. A host name is tried over IPv6
// first, and over IPv4 as well once that fails or takes 300 ms. TLS checks
// certificates as QSslSocket does by default. Delete it later, never from
// its own signals.
class HttpConnection final : public QObject {
  Q_OBJECT

 public:
  // What reading gets of a turn of the event loop before the rest of the
  // thread (the window's) runs, and the wait before the next turn.
  static constexpr std::chrono::milliseconds kTurnBudget{8};
  static constexpr std::chrono::milliseconds kResumeAfter{1};

  // The body's reader may put work off (inflating what a piece holds) once
  // the turn ends; it gets nothing new until it has caught up.
  using BodyHandler = std::function<bool(QByteArrayView piece, const QDeadlineTimer& turnEnds)>;
  enum class CatchUp { done, behind, stop };
  using CatchUpHandler = std::function<CatchUp(const QDeadlineTimer& turnEnds)>;

  struct Request {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
  };
  enum class Outcome { running, complete, stopped, failed, aborted };

  static constexpr std::chrono::milliseconds kFamilyFallback{300};

  // The handlers run as the answer arrives; returning false (or stop) ends it.
  HttpConnection(Request request, HttpResponseParser::HeadHandler onHead, BodyHandler onBody,
                 CatchUpHandler catchUp = {});
  ~HttpConnection() override;

  // May finish before it returns (an unusable proxy setting).
  void start();
  // Ends the exchange as Outcome::aborted.
  void abort();

  [[nodiscard]] Outcome outcome() const noexcept { return outcome_; }
  [[nodiscard]] bool isFinished() const noexcept { return outcome_ != Outcome::running; }
  // Of a failed exchange: an HttpError, or what a handler threw.
  [[nodiscard]] const std::exception_ptr& failure() const noexcept { return failure_; }
  [[nodiscard]] bool headReceived() const noexcept { return parser_.headReceived(); }

 signals:
  // The connection (with its TLS) is up; the request goes now.
  void connected();
  // Bytes went out or came in.
  void progressed();
  void finished();

 private:
  // Where the socket connects, and how.
  struct Route {
    QNetworkProxy socketProxy{QNetworkProxy::NoProxy};
    QString host;
    quint16 port = 0;
    bool forwarded = false;  // to an HTTP proxy, the target written whole
    QByteArray proxyAuthorization;
  };
  struct AttemptError {
    QAbstractSocket::SocketError code;
    QString text;
  };

  [[nodiscard]] std::optional<Route> routeFor(const QUrl& url) const;
  void attempt(QAbstractSocket::NetworkLayerProtocol protocol);
  void onAttemptConnected(QTcpSocket* socket);
  void onAttemptFailed(QTcpSocket* socket, QAbstractSocket::NetworkLayerProtocol protocol,
                       QAbstractSocket::SocketError code);
  void sendRequest();
  void onReadable();
  // Reads within the turn running, or in the next.
  void readInTurn();
  void readAvailable();
  void onSocketError(QAbstractSocket::SocketError code);
  void onClosed();
  // How the peer ended the connection, as far as can be told.
  [[nodiscard]] SocketEndProbe::End howItEnded() const;
  void feed(QByteArrayView bytes);
  void finishFromParser();
  void finish(Outcome outcome, std::exception_ptr failure = nullptr);

  Request request_;
  bool tls_ = false;
  CatchUpHandler catchUp_;
  Route route_;
  HttpResponseParser parser_;
  Outcome outcome_ = Outcome::running;
  std::exception_ptr failure_;
  std::vector<QTcpSocket*> attempts_;  // still connecting
  QTcpSocket* socket_ = nullptr;       // the attempt that connected
  SocketEndProbe endProbe_;            // how socket_ ended
  QByteArray readBuffer_;
  QByteArrayView unread_;    // of readBuffer_, left for a later turn
  QTimer resume_;            // that turn
  QDeadlineTimer turnEnds_;  // of the turn running; expired before the first
  bool compressed_ = false;  // the body in a content coding
  bool reading_ = false;
  bool closed_ = false;
  SocketEndProbe::End ended_ = SocketEndProbe::End::unknown;  // taken once closed_
  bool closureAlert_ = false;                                 // the TLS peer's close_notify came
  QTimer fallback_;
  bool fallbackPending_ = false;
  std::optional<AttemptError> attemptError_;
};

}  // namespace kelv
