/*
 * Serves files under a root directory to test clients over HTTP/1.1, answering one request per
 * connection and then closing it. Each socket's readyRead calls serve, which collects bytes in a
 * per-socket property until the header block ends. It then records the request and answers it
 * according to the current Delivery mode. setDelivery and setStallAfter change how later requests
 * are answered.
 */
#include "support/media_http_server.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <algorithm>

namespace kelv::test {

QByteArray MediaHttpServer::Request::header(const QByteArray& name) const {
  for (const QByteArray& line : headerLines) {
    const qsizetype colon = line.indexOf(':');
    // Names match case-insensitively and the first matching line wins; a missing header gives an
    // empty array.
    if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
      return line.mid(colon + 1).trimmed();
  }
  return {};
}

MediaHttpServer::MediaHttpServer(QString root, QObject* parent) : QObject(parent), root_(std::move(root)) {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  server_.listen(QHostAddress::LocalHost, 0);
}

int MediaHttpServer::requestsFor(const QString& path) const {
  // Recorded paths keep their leading slash and any query text, so requestsFor("hls/index.m3u8")
  // counts only requests for exactly "/hls/index.m3u8".
  const QByteArray wanted = "/" + path.toUtf8();
  return static_cast<int>(
      std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == wanted; }));
}

QUrl MediaHttpServer::url(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path));
}

void MediaHttpServer::serve(QTcpSocket* socket) {
  // Partial headers from earlier reads stay in the socket's "buffer" property until the blank line
  // arrives.
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    socket->setProperty("buffer", buffer);
    return;
  }
  socket->setProperty("buffer", buffer.mid(end + 4));
  // Splitting on LF and then trimming also strips each CR.
  QList<QByteArray> lines = buffer.left(end).split('\n');
  for (QByteArray& line : lines) line = line.trimmed();
  // From "GET /a.ts HTTP/1.1" the path is "/a.ts".
  const QList<QByteArray> requestLine = lines.value(0).split(' ');
  Request request{requestLine.value(1), lines.mid(1)};
  // The request is recorded before any check, so refused and 404 requests are counted too.
  requests_ << request;

  QFile file(QDir(root_).filePath(QString::fromUtf8(request.path.mid(1))));
  if (delivery_ == Delivery::notFound || request.path.contains("..") || !file.open(QIODevice::ReadOnly)) {
    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  if (delivery_ != Delivery::ranges) {
    const bool chunked = delivery_ == Delivery::chunked;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n";
    if (chunked) head += "Transfer-Encoding: chunked\r\n";
    socket->write(head + "\r\n");
    if (delivery_ == Delivery::stalling) {
      // Held open until the client gives up or the server goes.
      socket->write(file.read(stallAfter_));
      return;
    }
    if (delivery_ == Delivery::cutShort) {
      socket->write(file.read(stallAfter_));
      socket->disconnectFromHost();
      return;
    }
    while (!file.atEnd()) {
      const QByteArray piece = file.read(64 * 1024);
      if (chunked) {
        // Each chunk is its size in hex, CRLF, the data, then CRLF; a full 64 KiB piece is headed
        // "10000".
        socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
      } else {
        socket->write(piece);
      }
    }
    if (chunked) socket->write("0\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  const qint64 size = file.size();
  qint64 from = 0;
  qint64 to = size - 1;
  const QByteArray range = request.header("Range");
  const bool partial = range.startsWith("bytes=");
  if (partial) {
    // "bytes=100-199" gives from 100 and to 199, capped at size - 1; "bytes=100-" leaves to at
    // size - 1.
    const QList<QByteArray> bounds = range.mid(6).split('-');
    from = std::clamp<qint64>(bounds.value(0).toLongLong(), 0, size);
    if (!bounds.value(1).isEmpty()) to = std::min(to, bounds.value(1).toLongLong());
  }
  // A start at or past the end, such as bytes=1000- on a 1000-byte file, gets a 416.
  if (from >= size) {
    socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  file.seek(from);
  const QByteArray body = file.read(to - from + 1);
  QByteArray head = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  head += "Content-Type: application/octet-stream\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  if (partial) {
    // For a 1000-byte file and bytes=100-199 this is "bytes 100-199/1000", with Content-Length
    // 100.
    head += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
            QByteArray::number(size) + "\r\n";
  }
  socket->write(head + "\r\n" + body);
  socket->disconnectFromHost();
}

}  // namespace kelv::test
