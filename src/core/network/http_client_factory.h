#pragma once

#include "core/network/http_client.h"

#include <chrono>
#include <exception>
#include <memory>

namespace kelv {

// The only way HTTP clients are made, and the mapping of their errors.
class HttpClientFactory {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{12'000};
  static constexpr std::chrono::milliseconds kReceiveTimeout{20'000};

  // Every call makes an independent client.
  [[nodiscard]] static std::shared_ptr<HttpClient> create(
      std::chrono::milliseconds connectTimeout = kConnectTimeout,
      std::chrono::milliseconds receiveTimeout = kReceiveTimeout);

  // Any caught error as an AppFailure (inside the pointer); never throws.
  [[nodiscard]] static std::exception_ptr mapError(const std::exception_ptr& error) noexcept;
  [[nodiscard]] static std::exception_ptr mapHttpStatus(int status);
};

}  // namespace kelv
