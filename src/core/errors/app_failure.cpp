/*
 * Implements the app's failure types. It gives name functions for the two enums, and the base
 * constructor builds the std::exception text. One macro generates the fixed-message subclasses,
 * while the parse and validation failures take their message from a reason or from the caller.
 * what() gives the message with any detail in parentheses; toString gives the subclass name with
 * the message instead.
 */
#include "core/errors/app_failure.h"

namespace kelv {

QString failureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::network:
      return QStringLiteral("network");
    case FailureKind::timeout:
      return QStringLiteral("timeout");
    case FailureKind::unauthorized:
      return QStringLiteral("unauthorized");
    case FailureKind::notFound:
      return QStringLiteral("notFound");
    case FailureKind::serverError:
      return QStringLiteral("serverError");
    case FailureKind::parse:
      return QStringLiteral("parse");
    case FailureKind::storage:
      return QStringLiteral("storage");
    case FailureKind::validation:
      return QStringLiteral("validation");
    case FailureKind::cancelled:
      return QStringLiteral("cancelled");
    case FailureKind::unknown:
      return QStringLiteral("unknown");
    case FailureKind::unsupported:
      return QStringLiteral("unsupported");
  }
  // Reached only for a value outside the enum's named members, such as one produced by a cast; it
  // maps to "unknown".
  return QStringLiteral("unknown");
}

QString parseReasonName(ParseReason reason) {
  switch (reason) {
    case ParseReason::generic:
      return QStringLiteral("generic");
    case ParseReason::notDecodable:
      return QStringLiteral("notDecodable");
    case ParseReason::notPlaylist:
      return QStringLiteral("notPlaylist");
    case ParseReason::emptyBody:
      return QStringLiteral("emptyBody");
    case ParseReason::noData:
      return QStringLiteral("noData");
    case ParseReason::noEntries:
      return QStringLiteral("noEntries");
    case ParseReason::parserError:
      return QStringLiteral("parserError");
  }
  // The same fallback for reasons, mapping to "generic".
  return QStringLiteral("generic");
}

AppFailure::AppFailure(FailureKind kind, QString message, std::optional<QString> detail)
    : kind_(kind), message_(std::move(message)), detail_(std::move(detail)) {
  // what_ is built once and kept as a member, so what() returns a pointer valid for the object's
  // life; "Local storage error." with detail "x" gives "Local storage error. (x)".
  what_ = message_.toStdString();
  if (detail_) what_ += " (" + detail_->toStdString() + ")";
}

// Leaves out the detail: a StorageFailure with any detail gives "StorageFailure(Local storage
// error.)".
QString AppFailure::toString() const { return className() + u'(' + message_ + u')'; }

// Each use defines the one-argument constructor of a class declared by the header's macro, pairing
// it with its kind and its fixed message.
#define KELV_DEFINE_FAILURE(Name, Kind, Message) \
  Name::Name(std::optional<QString> detail)      \
      : AppFailure(FailureKind::Kind, QStringLiteral(Message), std::move(detail)) {}

KELV_DEFINE_FAILURE(NetworkFailure, network, "Unable to reach the server. Check your connection.")
KELV_DEFINE_FAILURE(TimeoutFailure, timeout, "The server took too long to respond.")
KELV_DEFINE_FAILURE(UnauthorizedFailure, unauthorized, "Invalid or expired credentials.")
KELV_DEFINE_FAILURE(NotFoundFailure, notFound, "The requested resource was not found.")
KELV_DEFINE_FAILURE(ServerErrorFailure, serverError, "The server responded with an error.")
KELV_DEFINE_FAILURE(StorageFailure, storage, "Local storage error.")
KELV_DEFINE_FAILURE(CancelledFailure, cancelled, "Operation cancelled.")
KELV_DEFINE_FAILURE(UnknownFailure, unknown, "Something went wrong.")

#undef KELV_DEFINE_FAILURE

QString ParseFailure::messageFor(ParseReason reason) {
  switch (reason) {
    case ParseReason::generic:
      return QStringLiteral("The playlist or guide data could not be read.");
    case ParseReason::notDecodable:
      return QStringLiteral("Server reachable, but the response could not be decoded.");
    case ParseReason::notPlaylist:
      return QStringLiteral("Server reachable, but the response is not an M3U playlist.");
    case ParseReason::emptyBody:
      return QStringLiteral("Server reachable, but sent an empty playlist.");
    case ParseReason::noData:
      return QStringLiteral("Server reachable, but sent no playlist data.");
    case ParseReason::noEntries:
      return QStringLiteral("Server reachable, but the playlist contained no usable entries.");
    case ParseReason::parserError:
      return QStringLiteral("Server reachable, but the playlist could not be parsed.");
  }
  // An out-of-range reason gives an empty message, unlike parseReasonName, which falls back to
  // "generic".
  return {};
}

// messageFor runs before the base is built, so the message depends on the reason alone; any
// specifics travel in detail.
ParseFailure::ParseFailure(ParseReason reason, std::optional<QString> detail)
    : AppFailure(FailureKind::parse, messageFor(reason), std::move(detail)), reason_(reason) {}

ValidationFailure::ValidationFailure(QString message, std::optional<QString> detail)
    : AppFailure(FailureKind::validation, std::move(message), std::move(detail)) {}

}  // namespace kelv
