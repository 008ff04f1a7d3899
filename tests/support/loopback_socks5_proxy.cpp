#include "support/loopback_socks5_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

namespace kelv::test {

namespace {

// One client's way through the proxy: its greeting, its CONNECT, then the relay.
struct Tunnel {
  QPointer<QTcpSocket> client;
  // Stays null until a CONNECT is parsed; the client's readyRead handler uses that to tell the
  // handshake from the relay.
  QPointer<QTcpSocket> target;
  QByteArray received;
  bool greeted = false;
};

// The port of the CONNECT request in `bytes` (to an IPv4 address or a
// name); the length of the request, or 0 while it is incomplete.
qsizetype readConnect(const QByteArray& bytes, quint16& port) {
  if (bytes.size() < 5) return 0;
  const auto byte = [&bytes](qsizetype at) { return static_cast<quint8>(bytes[at]); };
  // The address starts at byte 4: four bytes for type 1 (IPv4), otherwise a length byte plus that
  // many name bytes; for "localhost" at is 4+1+9=14, so the request is 16 bytes.
  const qsizetype at = 4 + (byte(3) == 1 ? 4 : 1 + byte(4));
  if (bytes.size() < at + 2) return 0;
  port = static_cast<quint16>((byte(at) << 8) | byte(at + 1));
  return at + 2;
}

}  // namespace

LoopbackSocks5Proxy::LoopbackSocks5Proxy(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::pendingConnectionAvailable, this, &LoopbackSocks5Proxy::accept);
  if (!server_.listen(QHostAddress::LocalHost, 0)) qFatal("socks5 proxy: cannot listen");
}

void LoopbackSocks5Proxy::accept() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    auto tunnel = std::make_shared<Tunnel>();
    tunnel->client = client;
    connect(client, &QTcpSocket::disconnected, client, [tunnel] {
      if (tunnel->target) tunnel->target->disconnectFromHost();
      tunnel->client->deleteLater();
    });
    connect(client, &QTcpSocket::readyRead, client, [this, tunnel] {
      QTcpSocket* from = tunnel->client;
      if (tunnel->target) {
        tunnel->target->write(from->readAll());
        return;
      }
      tunnel->received += from->readAll();
      if (!tunnel->greeted) {
        // A greeting is version, method count, then that many methods, so 05 01 00 is complete at
        // 3 bytes; a CONNECT that arrived in the same read is parsed right after it.
        if (tunnel->received.size() < 2 || tunnel->received.size() < 2 + quint8(tunnel->received[1])) return;
        tunnel->received.remove(0, 2 + quint8(tunnel->received[1]));
        tunnel->greeted = true;
        from->write(QByteArray("\x05\x00", 2));
      }
      quint16 port = 0;
      const qsizetype length = readConnect(tunnel->received, port);
      if (length == 0) return;
      tunnel->received.remove(0, length);
      // The target is a child of the client socket, so it is deleted along with the client.
      auto* target = new QTcpSocket(from);
      tunnel->target = target;
      tunnels_ += 1;
      connect(target, &QTcpSocket::connected, from, [tunnel] {
        tunnel->client->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        // Bytes the client sent after its CONNECT but before the target connected were held in
        // received and are flushed here.
        tunnel->target->write(std::exchange(tunnel->received, QByteArray()));
      });
      connect(target, &QTcpSocket::readyRead, from,
              [tunnel] { tunnel->client->write(tunnel->target->readAll()); });
      connect(target, &QTcpSocket::disconnected, from, [tunnel] {
        tunnel->client->write(tunnel->target->readAll());
        tunnel->client->disconnectFromHost();
      });
      target->connectToHost(QHostAddress::LocalHost, port);
    });
  }
}

}  // namespace kelv::test
