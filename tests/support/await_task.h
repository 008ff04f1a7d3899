#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace kelv::test {

// Runs a task to its end in a nested event loop and returns its value or
// rethrows its exception (QCoro::waitFor never returns when a task throws).
// A task still running after `timeout` fails the wait instead of hanging.
template <class T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  struct Outcome {
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    QPointer<QEventLoop> loop;
  };
  auto outcome = std::make_shared<Outcome>();
  QEventLoop loop;
  outcome->loop = &loop;
  // The outcome is shared so that a task finishing after a timeout touches nothing dead.
  auto runner = [](QCoro::Task<T> work, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(work);
      } else {
        out->value.emplace(co_await std::move(work));
      }
    } catch (...) {
      out->error = std::current_exception();
    }
    out->done = true;
    if (out->loop) out->loop->quit();
  };
  runner(std::move(task), outcome);
  if (!outcome->done) {
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (!outcome->done) throw std::runtime_error("awaitTask: the task did not finish in time");
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace kelv::test
