#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

namespace kelv::test {

// A raw HTTP/1.1 client on loopback for servers the app opens: sends bytes
// when told (a request can arrive in pieces) and collects the answer until
// the server closes the connection.
class RawHttpClient {
 public:
  // `from` is the loopback address the connection comes from (127.0.0.x), so
  // a test can stand for several machines.
  explicit RawHttpClient(quint16 port, const QHostAddress& from = QHostAddress()) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
    if (!from.isNull()) socket_.bind(from);
    socket_.connectToHost(QHostAddress::LocalHost, port);
  }
  [[nodiscard]] bool connected() { return socket_.waitForConnected(5000); }
  void send(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
  }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  [[nodiscard]] int status() const { return received_.mid(9, 3).toInt(); }
  [[nodiscard]] QByteArray body() const { return received_.mid(received_.indexOf("\r\n\r\n") + 4); }
  [[nodiscard]] const QByteArray& received() const { return received_; }

  static QByteArray head(const QByteArray& method, const QByteArray& target, qsizetype length) {
    return method + ' ' + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length) +
           "\r\n\r\n";
  }
  static QByteArray post(const QByteArray& target, const QByteArray& body) {
    return head("POST", target, body.size()) + body;
  }

 private:
  QTcpSocket socket_;
  QByteArray received_;
};

}  // namespace kelv::test
