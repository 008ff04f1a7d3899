#pragma once

#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <chrono>

namespace kelv::detail {

// The wait behind openWebSocket, in a header so that moc finds it.
// Settles once. Connections are queued so that the waiting coroutine never
// resumes inside QWebSocket::open or the socket's destructor.
class OpenWaiter : public QObject {
  Q_OBJECT
 public:
  OpenWaiter(QWebSocket& socket, std::chrono::milliseconds timeout) {
    connect(
        &socket, &QWebSocket::connected, this, [this] { settle(true); }, Qt::QueuedConnection);
    connect(
        &socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] { settle(false); },
        Qt::QueuedConnection);
    connect(
        &socket, &QWebSocket::disconnected, this, [this] { settle(false); }, Qt::QueuedConnection);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { settle(false); });
    timer_.start(timeout);
  }

  [[nodiscard]] bool done() const noexcept { return done_; }
  [[nodiscard]] bool result() const noexcept { return result_; }

 signals:
  void settled();

 private:
  void settle(bool result) {
    if (done_) return;
    done_ = true;
    result_ = result;
    timer_.stop();
    emit settled();
  }

  QTimer timer_;
  bool done_ = false;
  bool result_ = false;
};

}  // namespace kelv::detail
