/*
 * Creates the waiter before calling open so that signals emitted during open are not missed, then
 * awaits settled unless it already happened and returns the waiter's result.
 */
#include "features/watch_together/data/web_socket_open.h"

#include "features/watch_together/data/web_socket_open_waiter.h"

#include <QCoroSignal>
#include <QWebSocket>

#include <memory>

namespace kelv {

QCoro::Task<bool> openWebSocket(QWebSocket& socket, QUrl url, std::chrono::milliseconds timeout) {
  auto waiter = std::make_unique<detail::OpenWaiter>(socket, timeout);
  socket.open(url);
  if (!waiter->done()) co_await qCoro(waiter.get(), &detail::OpenWaiter::settled);
  co_return waiter->result();
}

}  // namespace kelv
