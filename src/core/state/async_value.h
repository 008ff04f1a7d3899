#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace kelv::state {

// The value of an asynchronous provider: loading, data or error. A reload
// keeps the previous data visible (`hasValue` stays true while loading).
template <class T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.value_ = std::move(value);
    v.loading_ = false;
    return v;
  }
  static AsyncValue error(std::exception_ptr error) {
    AsyncValue v;
    v.error_ = std::move(error);
    v.loading_ = false;
    return v;
  }

  [[nodiscard]] bool isLoading() const noexcept { return loading_; }
  [[nodiscard]] bool hasValue() const noexcept { return value_.has_value(); }
  [[nodiscard]] bool hasError() const noexcept { return error_ != nullptr; }
  [[nodiscard]] const T& value() const { return *value_; }
  [[nodiscard]] const std::optional<T>& valueOrNull() const noexcept { return value_; }
  [[nodiscard]] const std::exception_ptr& error() const noexcept { return error_; }

  // Failed, keeping the data known before.
  [[nodiscard]] AsyncValue failed(std::exception_ptr error) const {
    AsyncValue v = *this;
    v.loading_ = false;
    v.error_ = std::move(error);
    return v;
  }

  // Loading again, keeping what was known before.
  [[nodiscard]] AsyncValue reloading() const {
    AsyncValue v = *this;
    v.loading_ = true;
    v.error_ = nullptr;
    return v;
  }

 private:
  AsyncValue() = default;
  std::optional<T> value_;
  std::exception_ptr error_;
  bool loading_ = true;
};

}  // namespace kelv::state
