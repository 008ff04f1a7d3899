#include "core/network/http_connection.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"
#include "core/network/http_error.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTcpSocket>

namespace kelv {

namespace {

// Read this much at a time: a fast server waits for the reader instead of
// piling a body up in memory, and the event loop runs between pieces.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;
// Read into one buffer of this size, again and again.
constexpr qsizetype kReadPieceBytes = 256 * 1024;
// What the parser is given at a time of a compressed body, so that what a
// slice inflates to (a thousandfold for some) stays within a turn.
constexpr qsizetype kCompressedSliceBytes = 4 * 1024;
// And of any other: a body kept in memory writes fresh pages, which cost
// tens of microseconds each on some machines, so the clock is looked at
// every few of them.
constexpr qsizetype kSliceBytes = 32 * 1024;

std::exception_ptr socketException(const QString& typeName, const QString& text) {
  return std::make_exception_ptr(SocketError(typeName, text));
}

// A socket's failure, with the types and texts the network stack gave them.
HttpError socketFailure(QAbstractSocket::SocketError code, const QString& detail, const QString& host) {
  using Type = HttpError::Type;
  const auto failure = [](Type type, const QString& text) {
    return HttpError(type, std::nullopt, socketException(QStringLiteral("SocketException"), text));
  };
  switch (code) {
    case QAbstractSocket::ConnectionRefusedError:
      return failure(Type::connectionError, QStringLiteral("Connection refused"));
    case QAbstractSocket::RemoteHostClosedError:
      return failure(Type::connectionError, QStringLiteral("Connection closed"));
    case QAbstractSocket::HostNotFoundError:
      return failure(Type::connectionError, QStringLiteral("Host %1 not found").arg(host));
    case QAbstractSocket::SocketTimeoutError:
      return failure(Type::connectionTimeout, detail);
    case QAbstractSocket::SslHandshakeFailedError:
      return HttpError(Type::badCertificate, std::nullopt,
                       socketException(QStringLiteral("HandshakeException"),
                                       QStringLiteral("SSL handshake failed: ") + detail));
    case QAbstractSocket::ProxyConnectionRefusedError:
      return failure(Type::connectionError, QStringLiteral("Proxy connection refused"));
    case QAbstractSocket::ProxyConnectionClosedError:
      return failure(Type::connectionError, QStringLiteral("Proxy connection closed prematurely"));
    case QAbstractSocket::ProxyNotFoundError:
      return failure(Type::connectionError, QStringLiteral("Proxy server not found"));
    case QAbstractSocket::ProxyConnectionTimeoutError:
      return failure(Type::connectionError, QStringLiteral("Proxy server connection timed out"));
    case QAbstractSocket::ProxyAuthenticationRequiredError:
      return failure(Type::connectionError, QStringLiteral("Proxy requires authentication"));
    default:
      return failure(Type::connectionError, detail);
  }
}

}  // namespace

HttpConnection::HttpConnection(Request request, HttpResponseParser::HeadHandler onHead, BodyHandler onBody,
                               CatchUpHandler catchUp)
    : request_(std::move(request)),
      tls_(request_.url.scheme().compare(u"https", Qt::CaseInsensitive) == 0),
      catchUp_(std::move(catchUp)),
      parser_(
          request_.method == "HEAD",
          [this, onHead = std::move(onHead)](const HttpHead& head) {
            compressed_ = false;
            for (const QByteArrayView coding : headerListOf(head.headers, "content-encoding"))
              compressed_ = compressed_ || coding.compare("identity", Qt::CaseInsensitive) != 0;
            return !onHead || onHead(head);
          },
          [this, onBody = std::move(onBody)](QByteArrayView piece) {
            return !onBody || onBody(piece, turnEnds_);
          }) {
  fallback_.setSingleShot(true);
  fallback_.setInterval(kFamilyFallback);
  connect(&fallback_, &QTimer::timeout, this, [this] {
    fallbackPending_ = false;
    attempt(QAbstractSocket::IPv4Protocol);
  });
  resume_.setSingleShot(true);
  resume_.setTimerType(Qt::PreciseTimer);
  // Not none: a timer due at once, again and again, went ahead of the
  // thread's other timers (the window's) for two turns and more at times.
  resume_.setInterval(kResumeAfter);
  connect(&resume_, &QTimer::timeout, this, [this] {
    emit progressed();
    turnEnds_ = QDeadlineTimer(kTurnBudget, Qt::PreciseTimer);
    readAvailable();
  });
}

HttpConnection::~HttpConnection() = default;

std::optional<HttpConnection::Route> HttpConnection::routeFor(const QUrl& url) const {
  Route direct;
  direct.host = url.host();
  direct.port = static_cast<quint16>(url.port(tls_ ? 443 : 80));
  const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
  if (proxies.isEmpty()) return direct;
  // The first proxy that can carry the request, as the network stack picks it.
  for (const QNetworkProxy& proxy : proxies) {
    const QNetworkProxy::ProxyType type = proxy.type();
    if (type == QNetworkProxy::NoProxy || type == QNetworkProxy::DefaultProxy) return direct;
    if (!tls_ && (type == QNetworkProxy::HttpProxy || type == QNetworkProxy::HttpCachingProxy) &&
        proxy.capabilities().testFlag(QNetworkProxy::CachingCapability)) {
      Route forwarded;
      forwarded.host = proxy.hostName();
      forwarded.port = proxy.port();
      forwarded.forwarded = true;
      if (!proxy.user().isEmpty()) {
        forwarded.proxyAuthorization =
            "Basic " + (proxy.user() + u':' + proxy.password()).toUtf8().toBase64();
      }
      return forwarded;
    }
    if ((type == QNetworkProxy::Socks5Proxy || type == QNetworkProxy::HttpProxy) &&
        proxy.capabilities().testFlag(QNetworkProxy::TunnelingCapability)) {
      Route tunnelled = direct;
      tunnelled.socketProxy = proxy;
      return tunnelled;
    }
  }
  return std::nullopt;
}

void HttpConnection::start() {
  if (tls_ && !QSslSocket::supportsSsl()) {
    return finish(Outcome::failed, std::make_exception_ptr(HttpError(
                                       HttpError::Type::unknown, QStringLiteral("TLS is not available"))));
  }
  const std::optional<Route> route = routeFor(request_.url);
  if (!route) {
    return finish(
        Outcome::failed,
        std::make_exception_ptr(HttpError(
            HttpError::Type::connectionError, std::nullopt,
            socketException(QStringLiteral("SocketException"), QStringLiteral("No suitable proxy found")))));
  }
  route_ = *route;
  const bool named = QHostAddress(route_.host).isNull();
  const bool direct = !route_.forwarded && route_.socketProxy.type() == QNetworkProxy::NoProxy;
  if (named && direct) {
    fallbackPending_ = true;
    attempt(QAbstractSocket::IPv6Protocol);
    fallback_.start();
  } else {
    attempt(QAbstractSocket::AnyIPProtocol);
  }
}

void HttpConnection::abort() { finish(Outcome::aborted); }

void HttpConnection::attempt(QAbstractSocket::NetworkLayerProtocol protocol) {
  QTcpSocket* socket = tls_ ? new QSslSocket(this) : new QTcpSocket(this);
  socket->setProxy(route_.socketProxy);
  socket->setReadBufferSize(kReadBufferBytes);
  attempts_.push_back(socket);
  connect(socket, &QAbstractSocket::connected, this, [this, socket] { onAttemptConnected(socket); });
  connect(socket, &QAbstractSocket::errorOccurred, this,
          [this, socket, protocol](QAbstractSocket::SocketError code) {
            if (socket == socket_) {
              onSocketError(code);
            } else {
              onAttemptFailed(socket, protocol, code);
            }
          });
  if (tls_) {
    static_cast<QSslSocket*>(socket)->connectToHostEncrypted(route_.host, route_.port, QIODevice::ReadWrite,
                                                             protocol);
  } else {
    socket->connectToHost(route_.host, route_.port, QIODevice::ReadWrite, protocol);
  }
}

void HttpConnection::onAttemptConnected(QTcpSocket* socket) {
  if (isFinished()) return;
  fallback_.stop();
  fallbackPending_ = false;
  for (QTcpSocket* other : attempts_) {
    if (other == socket) continue;
    other->disconnect(this);
    other->abort();
    other->deleteLater();
  }
  attempts_.clear();
  socket_ = socket;
  // Qt's SOCKS5 socket numbers its descriptors itself: the number may be
  // that of any other socket or file of the process.
  const bool systemDescriptor = route_.socketProxy.type() != QNetworkProxy::Socks5Proxy;
  endProbe_ = SocketEndProbe(systemDescriptor ? socket_->socketDescriptor() : -1);
  connect(socket_, &QIODevice::readyRead, this, &HttpConnection::onReadable);
  connect(socket_, &QIODevice::bytesWritten, this, &HttpConnection::progressed);
  connect(socket_, &QAbstractSocket::disconnected, this, &HttpConnection::onClosed);
  if (tls_) {
    auto* tlsSocket = static_cast<QSslSocket*>(socket_);
    connect(tlsSocket, &QSslSocket::encrypted, this, &HttpConnection::sendRequest);
    connect(tlsSocket, &QSslSocket::alertReceived, this,
            [this](QSsl::AlertLevel, QSsl::AlertType type, const QString&) {
              closureAlert_ = closureAlert_ || type == QSsl::AlertType::CloseNotify;
            });
  } else {
    sendRequest();
  }
}

void HttpConnection::onAttemptFailed(QTcpSocket* socket, QAbstractSocket::NetworkLayerProtocol protocol,
                                     QAbstractSocket::SocketError code) {
  if (isFinished()) return;
  std::erase(attempts_, socket);
  socket->disconnect(this);
  socket->deleteLater();
  // A name without an address of one family says less than any other failure.
  if (!attemptError_ || attemptError_->code == QAbstractSocket::HostNotFoundError ||
      (code != QAbstractSocket::HostNotFoundError && protocol == QAbstractSocket::IPv4Protocol)) {
    attemptError_ = AttemptError{code, socket->errorString()};
  }
  if (fallbackPending_) {
    fallback_.stop();
    fallbackPending_ = false;
    attempt(QAbstractSocket::IPv4Protocol);
    return;
  }
  if (!attempts_.empty()) return;
  finish(Outcome::failed, std::make_exception_ptr(
                              socketFailure(attemptError_->code, attemptError_->text, request_.url.host())));
}

void HttpConnection::sendRequest() {
  emit connected();
  if (isFinished()) return;
  HttpHeaders headers = request_.headers;
  if (!route_.proxyAuthorization.isEmpty())
    headers.append({"Proxy-Authorization", route_.proxyAuthorization});
  socket_->write(writeRequestHead(request_.method, request_.url, headers, route_.forwarded) + request_.body);
}

void HttpConnection::onReadable() {
  if (isFinished()) return;
  emit progressed();
  readInTurn();
}

void HttpConnection::readInTurn() {
  // A turn due already reads these bytes.
  if (resume_.isActive()) return;
  // A new turn starts from the timer only: the socket can be ready again and
  // again, and the thread's timers (the window's) then wait for it.
  if (turnEnds_.hasExpired()) return resume_.start();
  readAvailable();
}

void HttpConnection::readAvailable() {
  // A handler that ran the event loop would come back here while its bytes
  // are still in the buffer: the loop below reads on once it returns.
  if (reading_) return;
  reading_ = true;
  if (readBuffer_.isEmpty()) readBuffer_.resize(kReadPieceBytes);
  bool more = false;
  while (!isFinished()) {
    const HttpResponseParser::State state = parser_.state();
    if (state == HttpResponseParser::State::stopped || state == HttpResponseParser::State::failed) {
      finishFromParser();
      break;
    }
    // What the body's reader put off comes before anything new, and before the end.
    if (const CatchUp backlog = catchUp_ ? catchUp_(turnEnds_) : CatchUp::done; backlog != CatchUp::done) {
      if (backlog == CatchUp::stop) finish(Outcome::stopped);
      more = true;
      break;
    }
    if (state == HttpResponseParser::State::complete) {
      finishFromParser();
      break;
    }
    if (unread_.isEmpty()) {
      if (socket_->bytesAvailable() <= 0) break;
      const qint64 read = socket_->read(readBuffer_.data(), readBuffer_.size());
      if (read <= 0) break;
      unread_ = QByteArrayView(readBuffer_.constData(), static_cast<qsizetype>(read));
    }
    if (turnEnds_.hasExpired()) {
      more = true;
      break;
    }
    // Until the head is read it is not known whether the bytes after it are compressed.
    const qsizetype sliceBytes = compressed_ || !parser_.headReceived() ? kCompressedSliceBytes : kSliceBytes;
    const QByteArrayView slice = unread_.first(std::min(unread_.size(), sliceBytes));
    unread_ = unread_.sliced(slice.size());
    feed(slice);
  }
  reading_ = false;
  if (isFinished()) return;
  // The rest in a later turn: the socket says nothing more of bytes it gave.
  if (more) return resume_.start();
  // The end of the connection follows the bytes that came before it.
  if (closed_) {
    parser_.close(ended_ != SocketEndProbe::End::broken);
    // Taken as closed in order, as the socket said: a body cut that way can
    // be traced back here.
    if (ended_ == SocketEndProbe::End::unknown && parser_.state() == HttpResponseParser::State::complete) {
      AppLogger::instance().warning(lcHttp(),
                                    QStringLiteral("could not tell how the connection to %1 ended; the "
                                                   "body that ran to its end is taken as whole")
                                        .arg(request_.url.host()));
    }
    finishFromParser();
  }
}

void HttpConnection::feed(QByteArrayView bytes) {
  try {
    parser_.feed(bytes);
  } catch (...) {
    finish(Outcome::failed, std::current_exception());
  }
}

void HttpConnection::finishFromParser() {
  switch (parser_.state()) {
    case HttpResponseParser::State::head:
    case HttpResponseParser::State::body:
      return;
    case HttpResponseParser::State::complete:
      return finish(Outcome::complete);
    case HttpResponseParser::State::stopped:
      return finish(Outcome::stopped);
    case HttpResponseParser::State::failed:
      break;
  }
  if (parser_.failure() == HttpResponseParser::Failure::malformed) {
    const QString text = QStringLiteral("malformed answer: ") + parser_.error();
    return finish(Outcome::failed, std::make_exception_ptr(
                                       HttpError(HttpError::Type::unknown, text,
                                                 socketException(QStringLiteral("SocketException"), text))));
  }
  finish(Outcome::failed,
         std::make_exception_ptr(parser_.headReceived()
                                     ? closedBeforeTheEnd()
                                     : socketFailure(QAbstractSocket::RemoteHostClosedError, {}, {})));
}

void HttpConnection::onSocketError(QAbstractSocket::SocketError code) {
  if (code == QAbstractSocket::RemoteHostClosedError) return onClosed();
  if (isFinished()) return;
  // A handshake that failed, or a connection that broke in another way.
  if (!parser_.headReceived()) {
    return finish(Outcome::failed,
                  std::make_exception_ptr(socketFailure(code, socket_->errorString(), request_.url.host())));
  }
  finish(Outcome::failed, std::make_exception_ptr(closedBeforeTheEnd()));
}

void HttpConnection::onClosed() {
  if (isFinished()) return;
  // Taken now: what the socket shows of its end may change later (a reset
  // that follows the FIN), and the bytes before it may take turns to read.
  if (!closed_) ended_ = howItEnded();
  closed_ = true;
  // What arrived with the end is still to be read, then the end is taken.
  readInTurn();
}

SocketEndProbe::End HttpConnection::howItEnded() const {
  // Over TLS a body that runs to the close is whole only once the closure
  // alert came: the TCP connection's end alone may be anyone's.
  if (tls_ && QSslSocket::isFeatureSupported(QSsl::SupportedFeature::Alerts))
    return closureAlert_ ? SocketEndProbe::End::orderly : SocketEndProbe::End::broken;
  return endProbe_.end();
}

void HttpConnection::finish(Outcome outcome, std::exception_ptr failure) {
  if (isFinished()) return;
  outcome_ = outcome;
  failure_ = std::move(failure);
  fallback_.stop();
  resume_.stop();
  for (QTcpSocket* socket : attempts_) {
    socket->disconnect(this);
    socket->abort();
  }
  attempts_.clear();
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
  endProbe_.release();
  emit finished();
}

}  // namespace kelv
