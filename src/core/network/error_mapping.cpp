/*
 * Turns any caught error into an AppFailure held in an exception_ptr. mapError rethrows the error
 * and dispatches on its type. AppFailures pass through as they are, and HttpErrors go to
 * mapHttpError, which classifies by the HTTP error's type and its underlying exception. Socket,
 * format and other exceptions become network, parse or unknown failures, and the detail texts
 * built from error messages pass through AppLogger::sanitize. failureOf reads the failure back out
 * of a mapped pointer.
 */
#include "core/network/error_mapping.h"

#include "core/logging/app_logger.h"
#include "core/network/http_error.h"

#include <typeinfo>

namespace kelv {

namespace {

QString typeNameOf(const std::exception& e) {
  // Socket errors carry their own type name, and unrecognised types fall back to typeid's
  // implementation-defined name.
  if (const auto* socket = dynamic_cast<const SocketError*>(&e)) return socket->typeName();
  if (dynamic_cast<const FormatError*>(&e)) return QStringLiteral("FormatException");
  if (dynamic_cast<const HttpError*>(&e)) return QStringLiteral("HttpError");
  return QString::fromUtf8(typeid(e).name());
}

QString textOf(const std::exception& e) {
  // Format and socket errors give their bare message, and anything else goes through
  // AppLogger::describe.
  if (const auto* format = dynamic_cast<const FormatError*>(&e)) return format->message();
  if (const auto* socket = dynamic_cast<const SocketError*>(&e)) return socket->message();
  return AppLogger::describe(e);
}

std::exception_ptr mapHttpError(const HttpError& error) {
  using Type = HttpError::Type;
  if (error.type() == Type::badResponse) {
    // A bad response without a status maps as status 0, which lands in the unexpected-status
    // branch as "HTTP 0 (unexpected status)".
    return ErrorMapping::mapHttpStatus(error.status().value_or(0));
  }
  if (error.type() == Type::cancel) return std::make_exception_ptr(CancelledFailure());

  QString underlyingType;
  QString underlyingText;
  const std::exception* underlying = nullptr;
  const std::exception_ptr& underlyingPtr = error.underlying();
  // The underlying exception is rethrown to read its type and text, and the special cases below
  // apply only when the HTTP error's own type is unknown.
  if (underlyingPtr) {
    try {
      std::rethrow_exception(underlyingPtr);
    } catch (const std::exception& e) {
      underlyingType = typeNameOf(e);
      underlyingText = textOf(e);
      // Classify below while the object is alive.
      if (dynamic_cast<const SocketError*>(&e)) underlying = &e;
      if (error.type() == Type::unknown) {
        if (const auto* socket = dynamic_cast<const SocketError*>(&e);
            socket && socket->typeName() == u"RedirectException") {
          // The server answered, only ever elsewhere: not an unreachable one.
          return std::make_exception_ptr(
              ServerErrorFailure(QStringLiteral("redirect not followed: ") +
                                 AppLogger::sanitize(error.message().value_or(underlyingText))));
        }
        // Under an unknown type, any other socket error becomes a network failure whose detail
        // joins the error type, the socket type name and the message.
        if (dynamic_cast<const SocketError*>(&e)) {
          QString detail = (HttpError::typeName(error.type()) + QStringLiteral(": ") + underlyingType + u' ' +
                            error.message().value_or(underlyingText))
                               .trimmed();
          return std::make_exception_ptr(NetworkFailure(AppLogger::sanitize(detail)));
        }
        // Under an unknown type, a format error means the answer could not be decoded.
        if (const auto* format = dynamic_cast<const FormatError*>(&e)) {
          return std::make_exception_ptr(
              ParseFailure(ParseReason::notDecodable,
                           QStringLiteral("FormatException: ") + AppLogger::sanitize(format->message())));
        }
      }
    } catch (...) {
      // A non-standard exception leaves the type name empty, so the detail carries only the error
      // type and this text.
      underlyingText = QStringLiteral("unknown error");
    }
  }
  (void)underlying;
  // The HTTP error's own message wins over the underlying text, and trimmed drops the space left
  // at the end when that text is empty.
  const QString detail =
      AppLogger::sanitize((HttpError::typeName(error.type()) + QStringLiteral(": ") + underlyingType + u' ' +
                           error.message().value_or(underlyingText))
                              .trimmed());
  // Timeouts of every phase become TimeoutFailure, and certificate and connection errors become
  // NetworkFailure.
  switch (error.type()) {
    case Type::connectionTimeout:
    case Type::sendTimeout:
    case Type::receiveTimeout:
      return std::make_exception_ptr(TimeoutFailure(detail));
    case Type::badCertificate:
    case Type::connectionError:
      return std::make_exception_ptr(NetworkFailure(detail));
    case Type::unknown:
      return std::make_exception_ptr(UnknownFailure(detail));
    // Both of these cases returned earlier, so this break is never reached for them.
    case Type::badResponse:
    case Type::cancel:
      break;
  }
  // Reached only for a type value outside the enum.
  return std::make_exception_ptr(UnknownFailure(detail));
}

}  // namespace

std::exception_ptr ErrorMapping::mapHttpStatus(int status) {
  const QString code = QString::number(status);
  // Both 401 and 403 count as unauthorized.
  if (status == 401 || status == 403) {
    return std::make_exception_ptr(UnauthorizedFailure(QStringLiteral("HTTP ") + code));
  }
  if (status == 404) return std::make_exception_ptr(NotFoundFailure(QStringLiteral("HTTP 404")));
  // Any other status below 500 is flagged as unexpected, so 418 reads "HTTP 418 (unexpected
  // status)", while 500 and above are plain server errors.
  if (status < 500) {
    return std::make_exception_ptr(
        ServerErrorFailure(QStringLiteral("HTTP ") + code + QStringLiteral(" (unexpected status)")));
  }
  return std::make_exception_ptr(ServerErrorFailure(QStringLiteral("HTTP ") + code));
}

std::exception_ptr ErrorMapping::mapError(const std::exception_ptr& error) noexcept {
  // The outer try keeps the noexcept promise: if building a failure throws, a default
  // UnknownFailure is returned instead.
  try {
    // A null pointer maps to a default UnknownFailure.
    if (!error) return std::make_exception_ptr(UnknownFailure());
    try {
      std::rethrow_exception(error);
    } catch (const AppFailure&) {
      // The caller's own pointer is handed back, so the failure keeps its exact type.
      return error;
    } catch (const HttpError& e) {
      return mapHttpError(e);
    } catch (const SocketError& e) {
      return std::make_exception_ptr(
          NetworkFailure(e.typeName() + QStringLiteral(": ") + AppLogger::sanitize(e.message())));
    } catch (const FormatError& e) {
      return std::make_exception_ptr(ParseFailure(
          ParseReason::generic, QStringLiteral("FormatException: ") + AppLogger::sanitize(e.message())));
    } catch (const std::exception& e) {
      return std::make_exception_ptr(
          UnknownFailure(typeNameOf(e) + QStringLiteral(": ") + AppLogger::sanitize(textOf(e))));
    } catch (...) {
      return std::make_exception_ptr(UnknownFailure(QStringLiteral("unknown error")));
    }
  } catch (...) {
    return std::make_exception_ptr(UnknownFailure());
  }
}

const AppFailure& ErrorMapping::failureOf(const std::exception_ptr& mapped) {
  try {
    std::rethrow_exception(mapped);
  } catch (const AppFailure& failure) {
    return failure;  // lives as long as `mapped` does
  } catch (...) {
    // Anything that is not an AppFailure yields one shared static UnknownFailure, which outlives
    // every caller.
    static const UnknownFailure unknown;
    return unknown;
  }
}

}  // namespace kelv
