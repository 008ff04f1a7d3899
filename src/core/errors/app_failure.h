/*
 * Declares the failure types the app throws. AppFailure is an abstract std::exception that carries
 * a kind, a message and an optional detail. Its concrete classes fix the kind and supply
 * className. FormatError and SocketError stand outside that family and hold only their text. Each
 * type keeps a std::string copy so what() can hand out a stable pointer.
 */
#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace kelv {

enum class FailureKind {
  network,
  timeout,
  unauthorized,
  notFound,
  serverError,
  parse,
  storage,
  validation,
  cancelled,
  unknown,
  unsupported,
};

// Each reason selects one fixed message in ParseFailure::messageFor.
enum class ParseReason { generic, notDecodable, notPlaylist, emptyBody, noData, noEntries, parserError };

[[nodiscard]] QString failureKindName(FailureKind kind);
[[nodiscard]] QString parseReasonName(ParseReason reason);

// The one failure family; thrown as exceptions across service boundaries.
class AppFailure : public std::exception {
 public:
  [[nodiscard]] const QString& message() const noexcept { return message_; }
  [[nodiscard]] const std::optional<QString>& detail() const noexcept { return detail_; }
  [[nodiscard]] FailureKind kind() const noexcept { return kind_; }
  // Pure virtual, so AppFailure itself cannot be instantiated; toString uses each concrete class's
  // own name.
  [[nodiscard]] virtual QString className() const = 0;
  // "NetworkFailure(Unable to reach the server. Check your connection.)"
  [[nodiscard]] QString toString() const;
  [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

 protected:
  // Protected: only subclasses construct it, each fixing its kind.
  AppFailure(FailureKind kind, QString message, std::optional<QString> detail);

 private:
  FailureKind kind_;
  QString message_;
  std::optional<QString> detail_;
  // Holds the text what() points into; it is set in the constructor and never changed afterwards.
  std::string what_;
};

// Stamps out a final subclass whose only argument is the detail. Kind and message come from its
// constructor definition, and className is the stringised class name.
#define KELV_DECLARE_FAILURE(Name)                                                     \
  class Name final : public AppFailure {                                               \
   public:                                                                             \
    explicit Name(std::optional<QString> detail = std::nullopt);                       \
    [[nodiscard]] QString className() const override { return QStringLiteral(#Name); } \
  };

KELV_DECLARE_FAILURE(NetworkFailure)
KELV_DECLARE_FAILURE(TimeoutFailure)
KELV_DECLARE_FAILURE(UnauthorizedFailure)
KELV_DECLARE_FAILURE(NotFoundFailure)
KELV_DECLARE_FAILURE(ServerErrorFailure)
KELV_DECLARE_FAILURE(StorageFailure)
KELV_DECLARE_FAILURE(CancelledFailure)
KELV_DECLARE_FAILURE(UnknownFailure)

#undef KELV_DECLARE_FAILURE

class ParseFailure final : public AppFailure {
 public:
  // Both arguments have defaults, so ParseFailure() is a generic parse failure with no detail.
  explicit ParseFailure(ParseReason reason = ParseReason::generic,
                        std::optional<QString> detail = std::nullopt);
  [[nodiscard]] ParseReason reason() const noexcept { return reason_; }
  [[nodiscard]] QString className() const override { return QStringLiteral("ParseFailure"); }
  [[nodiscard]] static QString messageFor(ParseReason reason);

 private:
  ParseReason reason_;
};

class ValidationFailure final : public AppFailure {
 public:
  // The message comes from the caller here, not from a fixed table.
  explicit ValidationFailure(QString message, std::optional<QString> detail = std::nullopt);
  [[nodiscard]] QString className() const override { return QStringLiteral("ValidationFailure"); }
};

// A malformed-input error raised by the app's own decoders (M3U, XMLTV, JSON).
class FormatError : public std::exception {
 public:
  explicit FormatError(QString message) : message_(std::move(message)), what_(message_.toStdString()) {}
  [[nodiscard]] const QString& message() const noexcept { return message_; }
  [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

 private:
  QString message_;
  std::string what_;
};

// A socket or TLS error raised below the HTTP client (DNS, connect, handshake).
class SocketError : public std::exception {
 public:
  // typeName is kept apart from the message; what() carries only the message.
  SocketError(QString typeName, QString message)
      : typeName_(std::move(typeName)), message_(std::move(message)), what_(message_.toStdString()) {}
  [[nodiscard]] const QString& typeName() const noexcept { return typeName_; }
  [[nodiscard]] const QString& message() const noexcept { return message_; }
  [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

 private:
  QString typeName_;
  QString message_;
  std::string what_;
};

}  // namespace kelv
