#pragma once

// Measures how long the UI event loop goes without running a 5 ms timer
// while work is awaited on it, and runs a task to completion on that loop.

#include <QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

namespace kelv::bench {

class UiStallProbe {
 public:
  UiStallProbe() {
    clock_.start();
    last_ = 0;
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_ - 5);
      last_ = now;
    });
    timer_.start();
  }
  [[nodiscard]] qint64 longestStallMs() const noexcept { return std::max<qint64>(longest_, 0); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

template <class T>
T runOnEventLoop(QCoro::Task<T> task) {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  auto wrapper = [](QCoro::Task<T> t, std::optional<T>& result, std::exception_ptr& error, bool& done,
                    QEventLoop& loop) -> QCoro::Task<void> {
    try {
      result.emplace(co_await std::move(t));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = wrapper(std::move(task), result, error, done, loop);
  // A blocking loop, so the probe measures the UI thread and not a busy wait.
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

}  // namespace kelv::bench
