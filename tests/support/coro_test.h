#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kelv::test {

// Runs a task to completion on the event loop (tests only); rethrows its error.
template <class T>
T runTask(QCoro::Task<T> task, int timeoutMs = 20000) {
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
  std::exception_ptr error;
  bool done = false;
  // NOLINTNEXTLINE(bugprone-use-after-move): clang 14 takes the frame's copy of `t` for a use
  auto wrapper = [](QCoro::Task<T> t, auto& result, std::exception_ptr& error,
                    bool& done) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
        result = true;
      } else {
        result.emplace(co_await std::move(t));
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  };
  auto running = wrapper(std::move(task), result, error, done);
  QElapsedTimer timer;
  timer.start();
  while (!done) {
    if (timer.elapsed() > timeoutMs) throw std::runtime_error("task timed out");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// A task started now and awaited later, as the app starts work and quits
// while it runs.
class StartedTask {
 public:
  template <class T>
  explicit StartedTask(QCoro::Task<T> task) : state_(std::make_shared<State>()) {
    [](QCoro::Task<T> t, std::shared_ptr<State> state) -> QCoro::Task<void> {
      try {
        co_await std::move(t);
      } catch (...) {
        state->error = std::current_exception();
      }
      state->done = true;
    }(std::move(task), state_);
  }

  // Runs the event loop until the task has ended, with no time limit of its
  // own (the test's is the net); what it failed with.
  std::exception_ptr end() {
    while (!state_->done)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return state_->error;
  }

 private:
  struct State {
    bool done = false;
    std::exception_ptr error;
  };
  std::shared_ptr<State> state_;
};

// Lets queued events (deferred disposals, queued signals) run.
inline void drainEvents(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace kelv::test
