#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace kelv {

// Runs only the last of a burst of actions, `delay` after the last call.
// Lives on the UI thread.
class Debouncer {
 public:
  // What waits out the delay: a Qt timer unless a test passes one it fires
  // by hand.
  class Timer {
   public:
    virtual ~Timer() = default;
    // Replaces any pending start.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;

    // A single-shot Qt timer on the calling thread.
    [[nodiscard]] static std::unique_ptr<Timer> qt();
  };

  explicit Debouncer(std::chrono::milliseconds delay, std::unique_ptr<Timer> timer = nullptr);
  ~Debouncer();
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  // Cancels the pending action and schedules this one.
  void run(std::function<void()> action);
  // Cancels the pending action.
  void dispose();

 private:
  void fire();

  std::chrono::milliseconds delay_;
  std::unique_ptr<Timer> timer_;
  std::function<void()> action_;
};

}  // namespace kelv
