#pragma once

#include <QObject>
#include <QTcpServer>

namespace kelv::test {

// A SOCKS5 proxy on 127.0.0.1 (port 0) for tests: no authentication, CONNECT
// only, to the port asked for on 127.0.0.1 whatever the host (Qt sends no
// loopback address through a proxy), bytes relayed both ways and an end
// passed on as an orderly close. Through it QTcpSocket hands out a
// descriptor of its own numbering, not the system's.
class LoopbackSocks5Proxy : public QObject {
  Q_OBJECT

 public:
  explicit LoopbackSocks5Proxy(QObject* parent = nullptr);

  [[nodiscard]] quint16 port() const { return server_.serverPort(); }
  [[nodiscard]] int tunnels() const noexcept { return tunnels_; }

 private:
  void accept();

  QTcpServer server_;
  int tunnels_ = 0;
};

}  // namespace kelv::test
