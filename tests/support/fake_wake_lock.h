#pragma once

#include "core/platform/wake_lock.h"

namespace kelv::test {

// Counts holders instead of keeping a display awake.
class FakeWakeLock final : public platform::WakeLock {
 public:
  int holders = 0;
  int enables = 0;

  void enable() override {
    ++holders;
    ++enables;
  }
  void disable() override { --holders; }
};

}  // namespace kelv::test
