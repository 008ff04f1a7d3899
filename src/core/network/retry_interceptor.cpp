/*
 * Decides whether a failed request is sent again and after how long, and writes the retry and
 * final-failure log lines. retryDelay allows only a GET whose failure isTransient accepts, for
 * attempts 0 to 2, doubling the base delay each time. failureLine names the host, the error type,
 * any HTTP status and the type of the underlying exception.
 */
#include "core/network/retry_interceptor.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

namespace kelv {

namespace {

// Rethrowing is how the stored exception's type is found. The catch clauses are tried in order,
// and anything unmatched is named "Error".
std::optional<QString> underlyingTypeName(const std::exception_ptr& underlying) {
  if (!underlying) return std::nullopt;
  try {
    std::rethrow_exception(underlying);
  } catch (const SocketError& e) {
    return e.typeName();
  } catch (const FormatError&) {
    return QStringLiteral("FormatException");
  } catch (const AppFailure& e) {
    return e.className();
  } catch (...) {
    return QStringLiteral("Error");
  }
}

}  // namespace

// Timeouts and failed connections count as transient; every other type is final.
bool RetryInterceptor::isTransient(HttpError::Type type) noexcept {
  switch (type) {
    case HttpError::Type::connectionTimeout:
    case HttpError::Type::receiveTimeout:
    case HttpError::Type::sendTimeout:
    case HttpError::Type::connectionError:
      return true;
    default:
      return false;
  }
}

std::optional<std::chrono::milliseconds> RetryInterceptor::retryDelay(const QByteArray& method, int attempt,
                                                                      HttpError::Type type) noexcept {
  if (method != "GET" || attempt < 0 || attempt >= kMaxRetries || !isTransient(type)) return std::nullopt;
  // 700 << attempt: attempt 0 waits 700 ms, 1 waits 1400, 2 waits 2800, and 3 is final.
  return kBaseDelay * (1 << attempt);
}

void RetryInterceptor::logRetry(const QUrl& url, std::chrono::milliseconds delay, int attempt) {
  // Shows the attempt counting from 1.
  AppLogger::instance().debug(
      lcHttp(),
      QStringLiteral("retrying %1 in %2ms (attempt %3)").arg(url.host()).arg(delay.count()).arg(attempt + 1));
}

QString RetryInterceptor::failureLine(const QUrl& url, const HttpError& error) {
  QString line = QStringLiteral("request failed: ") + url.host() + QStringLiteral(" (") +
                 HttpError::typeName(error.type());
  if (error.status()) line += QStringLiteral(", HTTP ") + QString::number(*error.status());
  // Appended only when the error carries an underlying exception.
  if (auto underlying = underlyingTypeName(error.underlying())) line += QStringLiteral(", ") + *underlying;
  return line + u')';
}

void RetryInterceptor::logFailure(const QUrl& url, const HttpError& error) {
  AppLogger::instance().warning(lcHttp(), failureLine(url, error));
}

}  // namespace kelv
