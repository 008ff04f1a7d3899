#pragma once

#include "core/network/http_error.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <optional>

namespace kelv {

// The client's one retry policy: a GET that timed out or could not connect
// is sent again up to three times, after 700, 1400 and 2800 ms. A failure that
// is final is logged once, naming only the host.
class RetryInterceptor {
 public:
  static constexpr int kMaxRetries = 3;
  static constexpr std::chrono::milliseconds kBaseDelay{700};

  // The wait before sending again after the failure of sending number
  // `attempt` + 1 (attempt 0 is the first), or none when the failure is final.
  [[nodiscard]] static std::optional<std::chrono::milliseconds> retryDelay(const QByteArray& method,
                                                                           int attempt,
                                                                           HttpError::Type type) noexcept;
  [[nodiscard]] static bool isTransient(HttpError::Type type) noexcept;

  // "retrying <host> in 700ms (attempt 1)", at debug level.
  static void logRetry(const QUrl& url, std::chrono::milliseconds delay, int attempt);
  // "request failed: <host> (<type>[, HTTP <status>][, <underlying type>])".
  static void logFailure(const QUrl& url, const HttpError& error);
  [[nodiscard]] static QString failureLine(const QUrl& url, const HttpError& error);
};

}  // namespace kelv
