/*
 * Builds HTTP clients with the given connect and receive limits, and passes error mapping straight
 * to ErrorMapping, so callers use one class for both.
 */
#include "core/network/http_client_factory.h"

#include "core/network/error_mapping.h"

namespace kelv {

std::shared_ptr<HttpClient> HttpClientFactory::create(std::chrono::milliseconds connectTimeout,
                                                      std::chrono::milliseconds receiveTimeout) {
  // An empty retryWait makes the client wait between retries on a timer or the cancel.
  return std::make_shared<HttpClient>(HttpClientConfig{connectTimeout, receiveTimeout, {}});
}

std::exception_ptr HttpClientFactory::mapError(const std::exception_ptr& error) noexcept {
  return ErrorMapping::mapError(error);
}

std::exception_ptr HttpClientFactory::mapHttpStatus(int status) {
  return ErrorMapping::mapHttpStatus(status);
}

}  // namespace kelv
