/*
 * Runs a QTcpServer on a private thread that serves files over HTTP/1.1. The constructor starts
 * the thread, moves a context object onto it and creates the server there with a blocking call, so
 * the port is known once construction returns. Each connection buffers its request until the end
 * of the head, takes the target from the request line, and asks the route for a file. `serve` then
 * writes the head and sends the body from the `bytesWritten` signal. The destructor destroys the
 * server on its own thread before stopping that thread.
 */
#pragma once

// A loopback HTTP server on its own thread that answers from files on disk,
// streaming them with back-pressure, so a benchmark measures the importing
// side only: the server adds neither UI-thread work nor resident memory.

#include <QFile>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace kelv::bench {

class FileHttpServer {
 public:
  // Maps the request (path and query) to the file that answers it.
  using Route = std::function<QString(const QString& path, const QUrlQuery& query)>;

  // `headers` ("Name: value\r\n" lines) go into every answer's head;
  // `chunked` sends bodies in chunks without a length, as dynamic endpoints do.
  explicit FileHttpServer(Route route, QByteArray headers = {}, bool chunked = false)
      : route_(std::move(route)), headers_(std::move(headers)), chunked_(chunked) {
    // The thread must be running before the blocking call below, or that call would wait forever;
    // moving `context_` there makes the lambda, the server and its sockets live on that thread.
    thread_.start();
    context_.moveToThread(&thread_);
    // BlockingQueuedConnection makes the constructor wait until the lambda has run, so `port_`
    // holds the bound port when `baseUrl()` is first called.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          server_ = std::make_unique<QTcpServer>();
          QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { accept(); });
          // Port 0 lets the system pick a free port, which `serverPort()` then reports.
          server_->listen(QHostAddress::LocalHost, 0);
          port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
  }

  // The server is destroyed on its own thread, and so are the sockets Qt made its children, before
  // the thread stops; the order matters because `thread_` and `context_` are destroyed after this
  // body.
  ~FileHttpServer() {
    QMetaObject::invokeMethod(
        &context_, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }

  [[nodiscard]] QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

 private:
  void accept() {
    // Takes every pending connection in one call, since a single `newConnection` can stand for
    // several.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Bytes are appended until a blank line ends the head; only then is the request parsed, so
        // a head split across reads still works.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        // For "GET /list.m3u?x=1 HTTP/1.1" the second field is "/list.m3u?x=1", giving path
        // "/list.m3u" and query x=1; a line without a target gives an empty string.
        const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
        // Dropping `readyRead` means any later bytes are ignored and `serve` runs once for each
        // socket.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        const QUrl target(QString::fromLatin1(line.value(1)));
        serve(socket, route_(target.path(), QUrlQuery(target)));
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void serve(QTcpSocket* socket, const QString& path) {
    auto file = std::make_shared<QFile>(path);
    // An empty route result or a file that cannot be opened gets a 404 with no body, and the
    // connection is closed.
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    // The type is chosen from the file's suffix: ".json", then ".jpg", and anything else is sent
    // as XML.
    const QByteArray type = path.endsWith(QStringLiteral(".json"))  ? "application/json"
                            : path.endsWith(QStringLiteral(".jpg")) ? "image/jpeg"
                                                                    : "application/xml";
    const QByteArray framing = chunked_ ? QByteArray("Transfer-Encoding: chunked\r\n")
                                        : "Content-Length: " + QByteArray::number(file->size()) + "\r\n";
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n" + framing + headers_ +
                  "Connection: close\r\n\r\n");
    // At most about 1 MiB stays queued in the socket. Each pass reads 256 KiB pieces while less is
    // queued, and every `bytesWritten` runs it again, so a large file is never read into memory at
    // once. In chunked mode a 262144-byte piece is sent as "40000\r\n", the piece, then "\r\n".
    // The zero-length chunk follows the last piece.
    auto pump = [socket, file, chunked = chunked_] {
      while (socket->bytesToWrite() < (1 << 20) && !file->atEnd()) {
        const QByteArray piece = file->read(256 * 1024);
        socket->write(chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
        if (chunked && file->atEnd()) socket->write("0\r\n\r\n");
      }
      // The socket is closed only when the file is read to the end and the socket has nothing left
      // to write, so the tail of the body is not cut off.
      if (file->atEnd() && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
  }

  Route route_;
  QByteArray headers_;
  bool chunked_;
  QThread thread_;
  QObject context_;
  std::unique_ptr<QTcpServer> server_;
  // Stays 0 until the constructor's blocking call has set it.
  quint16 port_ = 0;
};

}  // namespace kelv::bench
