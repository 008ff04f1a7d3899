#include "support/websocket_relay.h"

#include <QHostAddress>
#include <QWebSocket>

#include <stdexcept>

namespace kelv::test {

WebSocketRelay::WebSocketRelay() : server_(QStringLiteral("relay"), QWebSocketServer::NonSecureMode) {
  if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("relay cannot listen");
  QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] { accept(); });
}

WebSocketRelay::~WebSocketRelay() {
  for (auto& client : clients_) QObject::disconnect(client.get(), nullptr, nullptr, nullptr);
  server_.close();
}

QString WebSocketRelay::baseUrl() const {
  return QStringLiteral("ws://127.0.0.1:%1").arg(server_.serverPort());
}

QStringList WebSocketRelay::paths() const { return paths_; }

int WebSocketRelay::openConnections() const {
  int count = 0;
  for (const auto& client : clients_) {
    if (client->state() == QAbstractSocket::ConnectedState) ++count;
  }
  return count;
}

void WebSocketRelay::accept() {
  while (QWebSocket* raw = server_.nextPendingConnection()) {
    clients_.emplace_back(raw);
    const QString path = raw->requestUrl().path(QUrl::FullyEncoded);
    paths_.append(path);
    QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [this, raw, path](const QString& text) {
      received_.push_back({path, text});
      for (const auto& other : clients_) {
        if (other.get() != raw && other->state() == QAbstractSocket::ConnectedState &&
            other->requestUrl().path(QUrl::FullyEncoded) == path) {
          other->sendTextMessage(text);
        }
      }
    });
  }
}

void WebSocketRelay::sendTextToAll(const QString& text) {
  for (const auto& client : clients_) {
    if (client->state() == QAbstractSocket::ConnectedState) client->sendTextMessage(text);
  }
}

void WebSocketRelay::sendBinaryToAll(const QByteArray& data) {
  for (const auto& client : clients_) {
    if (client->state() == QAbstractSocket::ConnectedState) client->sendBinaryMessage(data);
  }
}

void WebSocketRelay::dropAll() {
  for (const auto& client : clients_) client->abort();
}

void WebSocketRelay::closeAll() {
  for (const auto& client : clients_) {
    if (client->state() == QAbstractSocket::ConnectedState) client->close();
  }
}

}  // namespace kelv::test
