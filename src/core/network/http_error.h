#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace kelv {

// The error type of the HTTP client; mapped to an AppFailure by
// HttpClientFactory::mapError.
class HttpError : public std::exception {
 public:
  enum class Type {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
  };

  HttpError(Type type, std::optional<QString> message = std::nullopt, std::exception_ptr underlying = nullptr,
            std::optional<int> status = std::nullopt);

  [[nodiscard]] Type type() const noexcept { return type_; }
  [[nodiscard]] const std::optional<QString>& message() const noexcept { return message_; }
  [[nodiscard]] const std::exception_ptr& underlying() const noexcept { return underlying_; }
  // HTTP status of the response, absent when no response arrived.
  [[nodiscard]] const std::optional<int>& status() const noexcept { return status_; }
  [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

  [[nodiscard]] static QString typeName(Type type);

 private:
  Type type_;
  std::optional<QString> message_;
  std::exception_ptr underlying_;
  std::optional<int> status_;
  std::string what_;
};

// A body over the request's bound, declared or received.
class BodyTooLargeError : public HttpError {
 public:
  explicit BodyTooLargeError(qint64 limit);

  [[nodiscard]] qint64 limit() const noexcept { return limit_; }

 private:
  qint64 limit_;
};

// A connection that ended before the body its head announced: cut short,
// without its last chunk, or a compressed stream without its end.
[[nodiscard]] HttpError closedBeforeTheEnd();

}  // namespace kelv
