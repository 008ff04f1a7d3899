#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace kelv::testing {

namespace detail {

template <class T>
struct Captured {
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
};

template <class T>
QCoro::Task<Captured<T>> capture(QCoro::Task<T> task) {
  Captured<T> out;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      out.value = true;
    } else {
      out.value.emplace(co_await std::move(task));
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

}  // namespace detail

// Runs a task to completion in a nested event loop and returns its result or
// rethrows its error. QCoro::waitFor alone never returns when the task throws.
template <class T>
T runTask(QCoro::Task<T> task) {
  auto captured = QCoro::waitFor(detail::capture(std::move(task)));
  if (captured.error) std::rethrow_exception(captured.error);
  if constexpr (!std::is_void_v<T>) return std::move(*captured.value);
}

}  // namespace kelv::testing
