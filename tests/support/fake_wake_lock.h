#pragma once

#include "core/platform/platform_services.h"
#include "core/platform/wake_lock.h"

#include <memory>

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

inline std::shared_ptr<FakeWakeLock> useFakeWakeLock() {
  auto lock = std::make_shared<FakeWakeLock>();
  platform::PlatformServices::instance().provide<platform::WakeLock>(lock);
  return lock;
}

}  // namespace kelv::test
