/*
 * Runs a one-shot HTTP listener on the device's first LAN IPv4 address that accepts one POST whose
 * path ends in a random token and whose body is a pairing payload. start() makes the token, binds
 * a system-chosen port and returns the QR text; accept() admits sockets within total and
 * per-address limits, readFrom() parses the headers and then waits for the body, and handle()
 * checks payload and token before emitting paired. Every request ends in reply(), which removes it
 * from open_, wakes the accept loop and closes the socket. stop() tears all of it down.
 */
#include "features/pairing/data/lan_pairing_host.h"

#include "core/logging/app_logger.h"
#include "features/pairing/pairing_log.h"

#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace kelv {

namespace {

// Headers over 8 KiB, counted through the blank line that ends them, get a 431.
constexpr qsizetype kMaxHeaderBytes = 8 * 1024;

const QByteArray kOk = QByteArrayLiteral(R"({"ok":true})");
const QByteArray kBadPayload = QByteArrayLiteral(R"({"error":"bad_payload"})");
const QByteArray kInvalidOrExpired = QByteArrayLiteral(R"({"error":"invalid_or_expired"})");

// Covers every status this file replies with; any other status gets Error.
QByteArray reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

// The last non-empty segment of the request target's path; a query string
// is not part of it.
QByteArray lastSegment(const QByteArray& target) {
  // For example the target /pair/abc/?x=1 gives abc: the query is dropped and trailing slashes
  // skipped. FullyEncoded keeps percent escapes as sent, so the token is compared in its encoded
  // form.
  const QByteArray path = QUrl::fromEncoded(target).path(QUrl::FullyEncoded).toLatin1();
  const QList<QByteArray> segments = path.split('/');
  for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
    if (!it->isEmpty()) return *it;
  }
  return {};
}

// Keeps IPv4 addresses of interfaces that are up, running and not loopback, leaving out loopback
// and link-local addresses; the order follows the system's interface list.
QList<QHostAddress> systemLanAddresses() {
  QList<QHostAddress> found;
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& nic : interfaces) {
    const auto flags = nic.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      const QHostAddress ip = entry.ip();
      if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() && !ip.isLinkLocal())
        found.append(ip);
    }
  }
  return found;
}

}  // namespace

// State of one admitted connection, keyed by its socket in open_; headersRead switches it from
// header parsing to waiting for the body.
struct LanPairingHost::Request {
  QByteArray buffer;
  bool headersRead = false;
  QByteArray token;
  // The declared Content-Length, 0 when the header is absent.
  qint64 bodyLength = 0;
  QHostAddress peer;
  // Order of arrival: the smallest is the oldest.
  quint64 sequence = 0;
  // When the connection was admitted; makeRoom spares it until quietGrace has passed.
  QDateTime takenAt;
  // Parented to the socket: they go with it.
  QTimer* deadline = nullptr;
  // Stopped once the headers are complete, while deadline keeps running for the whole request.
  QTimer* headerDeadline = nullptr;
};

// Lifetime, timeouts and connection limits keep the struct's defaults; only the three sources are
// set here.
PairingHostEnvironment PairingHostEnvironment::system() {
  PairingHostEnvironment env;
  env.lanAddresses = systemLanAddresses;
  env.now = [] { return QDateTime::currentDateTimeUtc(); };
  env.randomBytes = [](QByteArray& bytes) {
    // bounded(256) yields 0 to 255, one full byte per position.
    for (char& byte : bytes) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  };
  return env;
}

QString pairingQrData(const QHostAddress& address, quint16 port, const QByteArray& token) {
  return QStringLiteral("quorvanta-pair://%1:%2/%3")
      .arg(address.toString())
      .arg(port)
      .arg(QString::fromLatin1(token));
}

LanPairingHost::LanPairingHost(PairingHostEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)), expiry_(new QTimer(this)), review_(new QTimer(this)) {
  expiry_->setSingleShot(true);
  // Past the expiry every request would be refused: stop listening at all.
  connect(expiry_, &QTimer::timeout, this, &LanPairingHost::closeListener);
  review_->setSingleShot(true);
  // When accept() found no room it retries after 100 ms, so waiting connections are looked at
  // again as graces run out.
  review_->setInterval(100);
  connect(review_, &QTimer::timeout, this, &LanPairingHost::accept);
}

LanPairingHost::~LanPairingHost() { stop(); }

std::optional<PairingStart> LanPairingHost::start() {
  // A new start discards the previous listener, connections and token, so only one token is valid
  // at a time.
  stop();
  QList<QHostAddress> addresses;
  try {
    addresses = env_.lanAddresses();
  } catch (...) {
    addresses.clear();
  }
  if (addresses.isEmpty()) {
    AppLogger::instance().warning(lcPairing(), QStringLiteral("no LAN address found"));
    return std::nullopt;
  }
  // Only the first address found is advertised and bound.
  const QHostAddress address = addresses.first();
  token_ = randomToken();
  // The absolute expiry, checked on each request; the expiry_ timer started after listen only
  // closes the listener.
  expiresAt_ = env_.now().addMSecs(env_.lifetime.count());

  // Only the advertised address: the server is reachable where the QR code
  // says and nowhere else.
  server_ = new QTcpServer(this);
  // Connections the host has no room for wait in the system's queue, not in
  // Qt's, so that the host takes them one by one as places free; a deep
  // queue keeps a phone's connection there under a flood.
  server_->setMaxPendingConnections(1);
  server_->setListenBacklogSize(256);
  // Port 0 lets the system choose; the chosen port goes into the QR text.
  if (!server_->listen(address, 0)) {
    AppLogger::instance().warning(lcPairing(), QStringLiteral("bind failed: ") + server_->errorString());
    stop();
    return std::nullopt;
  }
  connect(server_, &QTcpServer::newConnection, this, &LanPairingHost::accept);
  expiry_->start(env_.lifetime);
  // token_ and expiresAt_ were set just above, so both dereferences hold a value.
  return PairingStart{*expiresAt_, pairingQrData(address, server_->serverPort(), *token_)};
}

void LanPairingHost::stop() {
  expiry_->stop();
  review_->stop();
  if (server_) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  // open_ is emptied before any socket is aborted, so it is already empty while they close.
  auto open = std::move(open_);
  open_.clear();
  for (auto& [socket, request] : open) {
    // Disconnected from the host first, so abort's signals reach none of its handlers.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  token_.reset();
  expiresAt_.reset();
}

bool LanPairingHost::listening() const { return server_ && server_->isListening(); }

quint16 LanPairingHost::port() const { return server_ ? server_->serverPort() : 0; }

// Stops new connections only; requests already open continue and, once past expiry, end in 403
// through expired().
void LanPairingHost::closeListener() {
  if (server_) server_->close();
}

// No expiry set, as before start or after stop, counts as expired.
bool LanPairingHost::expired() const { return !expiresAt_ || env_.now() > *expiresAt_; }

bool LanPairingHost::tokenMatches(const QByteArray& candidate) const {
  // A length mismatch is refused at once; every genuine token has the same length, set by
  // kTokenBytes.
  if (!token_ || candidate.size() != token_->size()) return false;
  // Constant time: how far a guess matched must not show in the reply time.
  unsigned char diff = 0;
  for (qsizetype i = 0; i < candidate.size(); ++i)
    diff |= static_cast<unsigned char>(candidate[i] ^ token_->at(i));
  return diff == 0;
}

QByteArray LanPairingHost::randomToken() const {
  // kTokenBytes random bytes in base64url without padding, so the token fits a path segment
  // without escaping; 16 bytes would give 22 characters.
  QByteArray bytes(kTokenBytes, '\0');
  env_.randomBytes(bytes);
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// True when a place is free or was freed by dropping the oldest connection still on its headers
// and older than quietGrace; false when none qualifies.
bool LanPairingHost::makeRoom() {
  if (static_cast<int>(open_.size()) < env_.maxConnections) return true;
  const QDateTime now = env_.now();
  QTcpSocket* oldestQuiet = nullptr;
  quint64 oldest = 0;
  for (const auto& [socket, request] : open_) {
    // A request past its headers holds the token: it is the phone, never let go.
    if (request->headersRead || request->takenAt.msecsTo(now) < env_.quietGrace.count()) continue;
    // The lowest sequence wins: with quiet sockets numbered 4, 7 and 9, socket 4 is dropped.
    if (!oldestQuiet || request->sequence < oldest) {
      oldestQuiet = socket;
      oldest = request->sequence;
    }
  }
  if (!oldestQuiet) return false;
  drop(oldestQuiet);
  return true;
}

void LanPairingHost::drop(QTcpSocket* socket) {
  // A socket no longer in open_ is left alone, so dropping it twice does nothing.
  if (open_.erase(socket) == 0) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void LanPairingHost::wake() {
  // Deferred to the event loop, so accept() never runs inside reply() or a disconnect handler.
  if (server_ && server_->hasPendingConnections()) QTimer::singleShot(0, this, &LanPairingHost::accept);
}

void LanPairingHost::accept() {
  while (server_ && server_->hasPendingConnections()) {
    // Every place held by a connection still in its grace, or past its
    // headers: the newcomer waits rather than pushing out one that may be
    // the phone, and is looked at again as graces end.
    if (!makeRoom()) {
      review_->start();
      return;
    }
    QTcpSocket* socket = server_->nextPendingConnection();
    // The host takes ownership, so sockets still open go with it.
    socket->setParent(this);
    const QHostAddress peer = socket->peerAddress();
    const auto fromPeer = std::count_if(
        open_.begin(), open_.end(), [&peer](const auto& entry) { return entry.second->peer.isEqual(peer); });
    // A peer already holding maxConnectionsPerAddress places is turned away unread and takes no
    // place.
    if (fromPeer >= env_.maxConnectionsPerAddress) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    admit(socket);
  }
}

void LanPairingHost::admit(QTcpSocket* socket) {
  auto request = std::make_unique<Request>();
  request->peer = socket->peerAddress();
  // accepted_ only grows, so sequence orders arrivals.
  request->sequence = ++accepted_;
  request->takenAt = env_.now();
  request->deadline = new QTimer(socket);
  request->deadline->setSingleShot(true);
  // Either timer ends the request with 408; reply() stops both, so the other no longer fires.
  connect(request->deadline, &QTimer::timeout, this, [this, socket] { reply(socket, 408, {}); });
  request->deadline->start(env_.readTimeout);
  request->headerDeadline = new QTimer(socket);
  request->headerDeadline->setSingleShot(true);
  connect(request->headerDeadline, &QTimer::timeout, this, [this, socket] { reply(socket, 408, {}); });
  request->headerDeadline->start(env_.headerTimeout);
  open_.emplace(socket, std::move(request));
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
  // A peer that hangs up first frees its place, and wake lets a waiting connection in.
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    if (open_.erase(socket) > 0) {
      socket->deleteLater();
      wake();
    }
  });
  // Bytes that came before readyRead was connected are read now rather than waiting for more data.
  if (socket->bytesAvailable() > 0) readFrom(socket);
}

// Counts requests past their headers, the ones makeRoom never drops.
int LanPairingHost::bodiesBeingRead() const {
  return static_cast<int>(
      std::count_if(open_.begin(), open_.end(), [](const auto& entry) { return entry.second->headersRead; }));
}

void LanPairingHost::readFrom(QTcpSocket* socket) {
  const auto found = open_.find(socket);
  // A socket already answered or dropped is ignored.
  if (found == open_.end()) return;
  Request& request = *found->second;
  request.buffer += socket->readAll();

  if (!request.headersRead) {
    const qsizetype end = request.buffer.indexOf("\r\n\r\n");
    // However it arrived, in pieces or in one write with its terminator.
    if ((end < 0 ? request.buffer.size() : end + 4) > kMaxHeaderBytes) return reply(socket, 431, {});
    if (end < 0) return;
    const QList<QByteArray> lines = request.buffer.left(end).split('\n');
    // The request line must split into exactly three parts, method, target and version, or the
    // reply is 400.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // What follows the blank line is the start of the body.
    request.buffer.remove(0, end + 4);
    request.headersRead = true;
    request.headerDeadline->stop();
    if (requestLine.size() != 3) return reply(socket, 400, {});

    const QByteArray token = lastSegment(requestLine[1]);
    // Method, expiry and token are checked before any body is awaited, so a wrong token never gets
    // its body read.
    if (requestLine[0] != "POST" || expired() || !tokenMatches(token))
      return reply(socket, 403, kInvalidOrExpired);
    request.token = token;

    bool lengthOk = true;
    std::optional<qint64> length;
    // Scanning stops at the first bad header; lines without a colon are skipped.
    for (qsizetype i = 1; i < lines.size() && lengthOk; ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = lines[i].left(colon).trimmed().toLower();
      const QByteArray value = lines[i].mid(colon + 1).trimmed();
      // A chunked body is not read here; clients send a length.
      if (name == "transfer-encoding") lengthOk = false;
      if (name != "content-length") continue;
      // A non-numeric length sets lengthOk to false through toLongLong.
      const qint64 declared = value.toLongLong(&lengthOk);
      // Two different lengths leave the body's end in doubt.
      if (length && *length != declared) lengthOk = false;
      length = declared;
    }
    // No Content-Length means an empty body.
    request.bodyLength = length.value_or(0);
    if (!lengthOk || request.bodyLength < 0) return reply(socket, 400, {});
    if (request.bodyLength > env_.maxBodyBytes) return reply(socket, 413, {});
  }

  // Runs on every read after the headers; bytes past bodyLength are ignored.
  if (request.buffer.size() < request.bodyLength) return;
  // Copied out because reply() erases the Request that holds them.
  const QByteArray token = request.token;
  const QByteArray body = request.buffer.left(request.bodyLength);
  handle(socket, token, body);
}

void LanPairingHost::handle(QTcpSocket* socket, const QByteArray& token, const QByteArray& body) {
  // An unreadable body gets a bare 400, a refused one a 400 with bad_payload.
  const PayloadReading reading = readPairingPayload(body);
  if (reading.verdict == PayloadVerdict::unreadable) return reply(socket, 400, {});
  if (reading.verdict == PayloadVerdict::refused) return reply(socket, 400, kBadPayload);
  // Tested again after the body: of two overlapping posts only the first to
  // finish takes the token.
  if (expired() || !tokenMatches(token)) return reply(socket, 403, kInvalidOrExpired);
  // With the token cleared, every later tokenMatches fails.
  token_.reset();
  // The reply is sent before paired is emitted; this socket is already out of open_, so a handler
  // calling stop() cannot abort it.
  reply(socket, 200, kOk);
  // One payload only; posts still reading finish with 403.
  closeListener();
  expiry_->stop();
  emit paired(*reading.payload);
}

void LanPairingHost::reply(QTcpSocket* socket, int status, const QByteArray& body) {
  const auto found = open_.find(socket);
  // Each socket is answered once; a later reply for it finds nothing.
  if (found == open_.end()) return;
  found->second->deadline->stop();
  found->second->headerDeadline->stop();
  open_.erase(found);
  wake();
  // readyRead and disconnected from this socket no longer reach the host.
  socket->disconnect(this);
  // E.g. 403 gives the line HTTP/1.1 403 Forbidden, Content-Length 30 and the invalid_or_expired
  // body.
  QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
  response += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  socket->write(response);
  // Deletion waits for the close, so the written reply can still go out.
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromHost();
  // A socket already unconnected may never emit disconnected again, so it is deleted here.
  if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

}  // namespace kelv
