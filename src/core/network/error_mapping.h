#pragma once

#include "core/errors/app_failure.h"

#include <exception>
#include <memory>

namespace kelv {

// Turns any caught error into an AppFailure. Results are exception pointers so
// that an AppFailure maps to the very same object.
class ErrorMapping {
 public:
  // Never throws; the result always holds an AppFailure.
  [[nodiscard]] static std::exception_ptr mapError(const std::exception_ptr& error) noexcept;
  [[nodiscard]] static std::exception_ptr mapHttpStatus(int status);
  // The AppFailure inside a mapped pointer; it lives only as long as `mapped`.
  [[nodiscard]] static const AppFailure& failureOf(const std::exception_ptr& mapped);
  // A temporary may hold the only copy of a failure mapped from another
  // error: keep the pointer in a variable while the failure is read.
  static const AppFailure& failureOf(const std::exception_ptr&& mapped) = delete;
  // Convenience for catch blocks: maps the exception being handled.
  [[nodiscard]] static std::exception_ptr mapCurrent() noexcept { return mapError(std::current_exception()); }
};

}  // namespace kelv
