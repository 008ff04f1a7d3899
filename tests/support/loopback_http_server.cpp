#include "support/loopback_http_server.h"

#include "support/gzip_bytes.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace kelv::test {

namespace {

// Any status not listed still goes out, with the phrase "Status".
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 418:
      return "I'm a teapot";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// The body in chunks of at most 4 KiB, each with its size line.
QByteArray chunkedBody(const QByteArray& body) {
  // No terminating zero-size chunk is added; callers append "0\r\n\r\n" when the body is meant to
  // end. A 5000-byte body gives "1000\r\n", 4096 bytes, "\r\n", then "388\r\n", 904 bytes and
  // "\r\n". An empty body gives nothing.
  QByteArray out;
  for (qsizetype at = 0; at < body.size(); at += 4096) {
    const QByteArray piece = body.mid(at, 4096);
    out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
  }
  return out;
}

// The chunks of `body` up to `cut` bytes of it, ending within the chunk that
// holds byte `cut` (so after one byte of it when `cut` falls between two).
QByteArray chunkedWithin(const QByteArray& body, qsizetype cut) {
  // The size line announces the whole piece while only part of it follows, so the chunk stays
  // unfinished. With cut 5000, whole is 4096 and 904 bytes of the second chunk are sent. With cut
  // 4096, cut minus whole is 0, and the max sends 1 byte.
  const qsizetype whole = cut / 4096 * 4096;
  const QByteArray piece = body.mid(whole, 4096);
  return chunkedBody(body.left(whole)) + QByteArray::number(piece.size(), 16) + "\r\n" +
         piece.left(std::max<qsizetype>(cut - whole, 1));
}

// Hands what the socket holds to the system, so that nothing is lost when it
// is ended in a way Qt does not wait for.
void writeOut(QTcpSocket* socket) {
  // Each round waits at most 1 s, and the loop stops once nothing is left or a wait fails.
  socket->flush();
  while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(1000)) {
  }
}

// Ends the connection with a reset: the peer sees it fail, not end.
void resetConnection(QTcpSocket* socket) {
  // The client may have gone already (it read what it needed).
  if (socket->state() != QAbstractSocket::ConnectedState) return socket->abort();
  writeOut(socket);
  // A linger time of 0 makes closing the descriptor send a reset instead of a FIN.
  const linger now{1, 0};
  ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
  socket->abort();
}

bool hasHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& [key, value] : headers) {
    // Compared without case because tests write response header names in any case, such as
    // "Content-Length".
    if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

QByteArray LoopbackRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

LoopbackResponse LoopbackResponse::ok(QByteArray body, QByteArray contentType) {
  LoopbackResponse response;
  response.body = std::move(body);
  // The status stays at its default of 200.
  response.headers.append({"Content-Type", std::move(contentType)});
  return response;
}

LoopbackResponse LoopbackResponse::withStatus(int status, QByteArray body) {
  LoopbackResponse response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

LoopbackResponse LoopbackResponse::gzipEncoded(const QByteArray& body, QByteArray contentType) {
  LoopbackResponse response =
      ok(QByteArray::fromStdString(gzipBytes(body.toStdString())), std::move(contentType));
  response.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
  return response;
}

LoopbackResponse BodyCut::of(const QByteArray& body, QByteArray contentType) const {
  LoopbackResponse response = gzip ? LoopbackResponse::gzipEncoded(body, std::move(contentType))
                                   : LoopbackResponse::ok(body, std::move(contentType));
  // Half of the body as sent, which means half of the compressed bytes when gzip is set.
  response.dropAfter = response.body.size() / 2;
  response.chunked = chunked;
  response.insideChunk = insideChunk;
  response.unframed = unframed;
  response.reset = reset;
  return response;
}

LoopbackTls LoopbackTls::fixture() {
  const auto read = [](const char* name) {
    // A missing fixture file stops the test run through qFatal.
    QFile file(QStringLiteral(KELV_SOURCE_DIR "/tests/support/tls/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("loopback TLS: cannot read %s", name);
    return file.readAll();
  };
  return LoopbackTls{QSslCertificate(read("loopback_cert.pem")), QSslKey(read("loopback_key.pem"), QSsl::Ec)};
}

TrustLoopbackCertificate::TrustLoopbackCertificate(const LoopbackTls& tls)
    : previous_(QSslConfiguration::defaultConfiguration()) {
  QSslConfiguration trusting = previous_;
  trusting.addCaCertificate(tls.certificate);
  QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustLoopbackCertificate::~TrustLoopbackCertificate() {
  QSslConfiguration::setDefaultConfiguration(previous_);
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), server_(std::make_unique<QTcpServer>()) {
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onNewConnection);
  // Port 0 lets the system choose a free port, which port() reads back.
  if (!server_->listen(QHostAddress::LocalHost, 0)) {
    qFatal("loopback server: cannot listen: %s", qPrintable(server_->errorString()));
  }
  clock_.start();
}

LoopbackHttpServer::LoopbackHttpServer(const LoopbackTls& tls, QObject* parent) : QObject(parent) {
  auto server = std::make_unique<QSslServer>();
  // Starts from the default configuration, so any CA that TrustLoopbackCertificate added is
  // included.
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(tls.certificate);
  configuration.setPrivateKey(tls.key);
  server->setSslConfiguration(configuration);
  server_ = std::move(server);
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::onNewConnection);
  if (!server_->listen(QHostAddress::LocalHost, 0)) {
    qFatal("loopback server: cannot listen: %s", qPrintable(server_->errorString()));
  }
  clock_.start();
}

LoopbackHttpServer::~LoopbackHttpServer() {
  server_->close();
  // A socket's destruction emits `disconnected`, whose handler needs members
  // that are gone by the time server_ deletes its children.
  for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>()) {
    socket->disconnect(this);
    delete socket;
  }
}

void LoopbackHttpServer::route(const QByteArray& path, LoopbackResponse response) {
  // A later route on the same path replaces this one, because QHash::insert overwrites.
  handlers_.insert(path, [response](const LoopbackRequest&) { return response; });
}

void LoopbackHttpServer::routeSequence(const QByteArray& path, std::vector<LoopbackResponse> responses) {
  Q_ASSERT(!responses.empty());
  handlers_.insert(path, [this, path, responses](const LoopbackRequest&) {
    // answer() has already counted the current hit, so the first hit maps to index 0. With 3
    // responses, hit 5 gives index 4, which is clamped to 2.
    const auto index = static_cast<std::size_t>(hits(path) - 1);
    return responses[std::min(index, responses.size() - 1)];
  });
}

void LoopbackHttpServer::routeHandler(const QByteArray& path, Handler handler) {
  handlers_.insert(path, std::move(handler));
}

quint16 LoopbackHttpServer::port() const { return server_->serverPort(); }

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
  // The scheme depends on whether server_ is a QSslServer. The host matches the listen address.
  const bool tls = qobject_cast<const QSslServer*>(server_.get()) != nullptr;
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                  .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                  .arg(port())
                  .arg(pathAndQuery));
}

// A path never hit gives 0.
int LoopbackHttpServer::hits(const QByteArray& path) const { return hits_.value(path); }

void LoopbackHttpServer::closeConnections() {
  // Aborting triggers each socket's disconnected handler, which drops its buffer and deletes it
  // later.
  for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>()) socket->abort();
}

void LoopbackHttpServer::resumeStalled() {
  // The exchange empties stalled_ first, so an answer is resumed at most once. A QPointer that
  // became null skips a socket that is already gone.
  for (const auto& [socket, response] : std::exchange(stalled_, {})) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) continue;
    // Chunked answers send the rest as chunks and then the terminating zero chunk.
    const QByteArray rest = response.body.mid(*response.stallAfter);
    socket->write(response.chunked ? chunkedBody(rest) + "0\r\n\r\n" : rest);
    end(socket, response);
  }
}

quint16 LoopbackHttpServer::refusedPort() {
  // The port is free once the probe closes, until something else binds it.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

void LoopbackHttpServer::onNewConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    // onReadyRead ignores sockets without an entry, so removing the entry once a request is
    // complete means one request per connection.
    buffers_.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      buffers_.remove(socket);
      socket->deleteLater();
    });
  }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket) {
  auto it = buffers_.find(socket);
  if (it == buffers_.end()) return;
  QByteArray& buffer = it.value();
  buffer += socket->readAll();
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) return;

  LoopbackRequest request;
  // Lines are split on '\n' and trimmed, so both CRLF and bare LF line ends are accepted.
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  request.method = requestLine.value(0);
  const QByteArray target = requestLine.value(1);
  // "/feed?x=1" gives path "/feed" and query "x=1".
  const qsizetype question = target.indexOf('?');
  request.path = question < 0 ? target : target.left(question);
  request.query = question < 0 ? QByteArray() : target.mid(question + 1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Skips lines with no colon or an empty name.
    if (colon <= 0) continue;
    request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  // A request without Content-Length is taken as having no body.
  const qsizetype bodyLength = request.header("content-length").toLongLong();
  // With the head ending at 100 and a length of 20, the buffer needs 124 bytes before the request
  // is complete.
  if (buffer.size() < headEnd + 4 + bodyLength) return;
  request.body = buffer.mid(headEnd + 4, bodyLength);
  request.receivedAtMs = clock_.elapsed();
  buffers_.remove(socket);
  answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const LoopbackRequest& request) {
  // Counted and recorded before the handler runs, including for unrouted paths, which
  // routeSequence relies on.
  hits_[request.path] += 1;
  requests_.push_back(request);
  const auto handler = handlers_.constFind(request.path);
  const LoopbackResponse response = handler == handlers_.constEnd()
                                        ? LoopbackResponse::withStatus(404, "not found")
                                        : handler.value()(request);
  // Nothing is written, so the socket stays open until the client leaves or closeConnections runs.
  if (response.stall) return;
  // The socket may be deleted during the delay. Even a delay of 0 goes through the event loop.
  QPointer<QTcpSocket> guard(socket);
  QTimer::singleShot(response.delay, this, [this, guard, response] {
    if (guard) write(guard, response);
  });
}

void LoopbackHttpServer::write(QTcpSocket* socket, const LoopbackResponse& response) {
  if (response.drop) {
    socket->disconnectFromHost();
    return;
  }
  if (response.raw) {
    socket->write(*response.raw);
    socket->disconnectFromHost();
    return;
  }
  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
  for (const auto& [key, value] : response.headers) head += key + ": " + value + "\r\n";
  // Chunked adds Transfer-Encoding beside any headers the test set. A Content-Length the test set
  // is kept, and none is added for unframed answers.
  if (response.chunked) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (!response.unframed && !hasHeader(response.headers, "content-length")) {
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  // Checked before dropAfter, so it takes precedence. Chunked stalls send their part as whole
  // chunks without the terminator.
  if (response.stallAfter) {
    const QByteArray part = response.body.left(*response.stallAfter);
    socket->write(response.chunked ? chunkedBody(part) : part);
    stalled_.emplace_back(socket, response);
    return;
  }
  // This tests presence, so a dropAfter of 0 sends the head alone and then ends.
  if (response.dropAfter) {
    const QByteArray part = response.body.left(*response.dropAfter);
    if (!response.chunked) {
      socket->write(part);
    } else {
      socket->write(response.insideChunk ? chunkedWithin(response.body, *response.dropAfter)
                                         : chunkedBody(part));
    }
    // Without reset, end() still applies resetAfterFin or noClosureAlert.
    if (response.reset) {
      resetConnection(socket);
    } else {
      end(socket, response);
    }
    return;
  }
  if (response.chunked) {
    socket->write(chunkedBody(response.body) + "0\r\n\r\n");
    end(socket, response);
    return;
  }
  // Reached only when the answer is neither chunked nor cut. Trickled answers close through
  // disconnectFromHost, not end().
  if (response.trickle) {
    trickle(socket, response.body, *response.trickle);
    return;
  }
  socket->write(response.body);
  end(socket, response);
}

void LoopbackHttpServer::end(QTcpSocket* socket, const LoopbackResponse& response) {
  // Sends the FIN with shutdown while the socket stays open, then resets it, immediately or after
  // the given time.
  if (response.resetAfterFin) {
    writeOut(socket);
    ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    QPointer<QTcpSocket> guard(socket);
    const auto reset = [this, guard] {
      if (!guard) return;
      resetConnection(guard);
      resetsAfterFin_ += 1;
    };
    if (*response.resetAfterFin == std::chrono::milliseconds(0)) return reset();
    QTimer::singleShot(*response.resetAfterFin, this, reset);
    return;
  }
  if (response.noClosureAlert) {
    // Closed under the TLS layer, which would otherwise send its alert first.
    writeOut(socket);
    socket->abort();
    return;
  }
  // Qt writes out pending bytes before it closes.
  socket->disconnectFromHost();
}

void LoopbackHttpServer::trickle(QTcpSocket* socket, QByteArray body, LoopbackResponse::Trickle pace) {
  // A 120-byte body at 50 bytes goes out as 50, 50 and 20, a pace interval apart, then the socket
  // closes.
  socket->write(body.left(pace.bytes));
  body.remove(0, std::min(pace.bytes, body.size()));
  if (body.isEmpty()) {
    socket->disconnectFromHost();
    return;
  }
  QPointer<QTcpSocket> guard(socket);
  QTimer::singleShot(pace.every, this, [this, guard, body = std::move(body), pace] {
    // Stops once the client has gone.
    if (guard && guard->state() == QAbstractSocket::ConnectedState) trickle(guard, body, pace);
  });
}

}  // namespace kelv::test
