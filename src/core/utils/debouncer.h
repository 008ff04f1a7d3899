#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace kelv {

// Runs only the last of a burst of actions, `delay` after the last call.
// Lives on the UI thread.
class Debouncer {
 public:
  explicit Debouncer(std::chrono::milliseconds delay);
  ~Debouncer();
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  // Cancels the pending action and schedules this one.
  void run(std::function<void()> action);
  // Cancels the pending action.
  void dispose();

 private:
  QTimer timer_;
  std::function<void()> action_;
};

}  // namespace kelv
