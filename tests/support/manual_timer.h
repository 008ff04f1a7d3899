#pragma once

#include "core/utils/debouncer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kelv::test {

// A Debouncer timer the test fires by hand; `handle()` stays valid for the
// test after the Debouncer took ownership of the timer.
class ManualTimer final : public Debouncer::Timer {
 public:
  struct State {
    std::optional<std::chrono::milliseconds> pendingDelay;  // set while started
    std::function<void()> onTimeout;
    int starts = 0;

    [[nodiscard]] bool pending() const { return pendingDelay.has_value(); }
    // Fires a pending timeout as the delay running out would.
    void fire() {
      if (!pendingDelay) return;
      pendingDelay.reset();
      auto callback = onTimeout;
      if (callback) callback();
    }
  };

  ManualTimer() : state_(std::make_shared<State>()) {}

  [[nodiscard]] std::shared_ptr<State> handle() const { return state_; }

  void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override {
    state_->pendingDelay = delay;
    state_->onTimeout = std::move(onTimeout);
    ++state_->starts;
  }
  void stop() override { state_->pendingDelay.reset(); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kelv::test
