/*
 * Builds the what() text of HTTP errors from the type name and message, and makes the shared error
 * for a connection that ended early.
 */
#include "core/network/http_error.h"

#include "core/errors/app_failure.h"

namespace kelv {

HttpError::HttpError(Type type, std::optional<QString> message, std::exception_ptr underlying,
                     std::optional<int> status)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): an exception_ptr member, not a lost throw
    : type_(type), message_(std::move(message)), underlying_(std::move(underlying)), status_(status) {
  // For example, receiveTimeout with message "x" gives "receiveTimeout: x"; without a message it
  // is the type name alone.
  what_ = typeName(type_).toStdString();
  if (message_) what_ += ": " + message_->toStdString();
}

// This gives a what() of "unknown: response body larger than N bytes".
BodyTooLargeError::BodyTooLargeError(qint64 limit)
    : HttpError(Type::unknown, QStringLiteral("response body larger than %1 bytes").arg(limit)),
      limit_(limit) {}

// A fresh error on each call, with a SocketException underneath, like the connection's other
// socket failures.
HttpError closedBeforeTheEnd() {
  const QString text = QStringLiteral("connection closed before the end");
  return HttpError(HttpError::Type::connectionError, text,
                   std::make_exception_ptr(SocketError(QStringLiteral("SocketException"), text)));
}

QString HttpError::typeName(Type type) {
  switch (type) {
    case Type::connectionTimeout:
      return QStringLiteral("connectionTimeout");
    case Type::sendTimeout:
      return QStringLiteral("sendTimeout");
    case Type::receiveTimeout:
      return QStringLiteral("receiveTimeout");
    case Type::badCertificate:
      return QStringLiteral("badCertificate");
    case Type::badResponse:
      return QStringLiteral("badResponse");
    case Type::cancel:
      return QStringLiteral("cancel");
    case Type::connectionError:
      return QStringLiteral("connectionError");
    case Type::unknown:
      return QStringLiteral("unknown");
  }
  // Reached only for a value outside the enumeration, such as one cast from an integer.
  return QStringLiteral("unknown");
}

}  // namespace kelv
