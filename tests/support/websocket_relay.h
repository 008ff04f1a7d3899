#pragma once

#include <QString>
#include <QStringList>
#include <QWebSocketServer>

#include <memory>
#include <vector>

class QWebSocket;

namespace kelv::test {

// A watch-together room server for tests: listens on 127.0.0.1 (any free
// port) and forwards every text message to the other connections of the
// same request path.
class WebSocketRelay {
 public:
  struct Received {
    QString path;
    QString text;
  };

  WebSocketRelay();
  ~WebSocketRelay();
  WebSocketRelay(const WebSocketRelay&) = delete;
  WebSocketRelay& operator=(const WebSocketRelay&) = delete;

  // "ws://127.0.0.1:<port>", without trailing slash.
  [[nodiscard]] QString baseUrl() const;
  // Percent-encoded request paths of the connections accepted so far.
  [[nodiscard]] QStringList paths() const;
  [[nodiscard]] int openConnections() const;
  // Text messages the clients sent, in arrival order.
  [[nodiscard]] const std::vector<Received>& received() const noexcept { return received_; }
  void clearReceived() { received_.clear(); }

  void sendTextToAll(const QString& text);
  void sendBinaryToAll(const QByteArray& data);
  // Ends every connection without a close handshake (a lost connection).
  void dropAll();
  // Ends every connection with a normal close handshake.
  void closeAll();

 private:
  void accept();

  QWebSocketServer server_;
  std::vector<std::unique_ptr<QWebSocket>> clients_;
  QStringList paths_;
  std::vector<Received> received_;
};

}  // namespace kelv::test
