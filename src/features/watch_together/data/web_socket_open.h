#pragma once

#include <QCoroTask>
#include <QUrl>

#include <chrono>

class QWebSocket;

namespace kelv {

// Opens `socket` at `url` and completes with whether it became connected.
// Completes with false on an error, a close or when `timeout` passes; an error
// raised while opening (a malformed address) is not missed.
QCoro::Task<bool> openWebSocket(QWebSocket& socket, QUrl url, std::chrono::milliseconds timeout);

}  // namespace kelv
