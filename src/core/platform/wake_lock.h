#pragma once

namespace kelv::platform {

// Keeps the display awake while at least one holder has it enabled. Every
// enable is paired with one disable; failures are logged, never thrown.
class WakeLock {
 public:
  virtual ~WakeLock() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;
};

// Enables the registered wake lock for its lifetime; without one it does
// nothing.
class WakeLockHold {
 public:
  WakeLockHold();
  ~WakeLockHold();
  WakeLockHold(const WakeLockHold&) = delete;
  WakeLockHold& operator=(const WakeLockHold&) = delete;
};

}  // namespace kelv::platform
