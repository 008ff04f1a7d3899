#include "features/watch_together/data/web_socket_open.h"

#include <QCoroSignal>
#include <QTimer>
#include <QWebSocket>

#include <memory>

namespace kelv {

namespace {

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

}  // namespace

QCoro::Task<bool> openWebSocket(QWebSocket& socket, QUrl url, std::chrono::milliseconds timeout) {
  auto waiter = std::make_unique<OpenWaiter>(socket, timeout);
  socket.open(url);
  if (!waiter->done()) co_await qCoro(waiter.get(), &OpenWaiter::settled);
  co_return waiter->result();
}

}  // namespace kelv

#include "web_socket_open.moc"
