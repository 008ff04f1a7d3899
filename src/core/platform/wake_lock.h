#pragma once

#include <memory>

namespace kelv::platform {

// Keeps the display awake while at least one holder has it enabled. Every
// enable is paired with one disable; failures are logged, never thrown.
class WakeLock {
 public:
  virtual ~WakeLock() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;
};

// Enables `lock` for its lifetime; without one (none registered) it does
// nothing.
class WakeLockHold {
 public:
  explicit WakeLockHold(std::shared_ptr<WakeLock> lock) : lock_(std::move(lock)) {
    if (lock_) lock_->enable();
  }
  ~WakeLockHold() {
    if (lock_) lock_->disable();
  }
  WakeLockHold(const WakeLockHold&) = delete;
  WakeLockHold& operator=(const WakeLockHold&) = delete;

 private:
  std::shared_ptr<WakeLock> lock_;
};

}  // namespace kelv::platform
