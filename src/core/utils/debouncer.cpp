#include "core/utils/debouncer.h"

namespace kelv {

Debouncer::Debouncer(std::chrono::milliseconds delay) {
  timer_.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; the delay is a promise to the caller.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(delay);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // Moved out first: the action may call run() again.
    auto action = std::move(action_);
    action_ = nullptr;
    if (action) action();
  });
}

Debouncer::~Debouncer() { dispose(); }

void Debouncer::run(std::function<void()> action) {
  action_ = std::move(action);
  timer_.start();
}

void Debouncer::dispose() {
  timer_.stop();
  action_ = nullptr;
}

}  // namespace kelv
