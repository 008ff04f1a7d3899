#include "core/utils/debouncer.h"

#include <QTimer>

namespace kelv {

namespace {

class QtTimer final : public Debouncer::Timer {
 public:
  QtTimer() {
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the delay is a promise to the caller.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onTimeout_) onTimeout_();
    });
  }

  void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override {
    onTimeout_ = std::move(onTimeout);
    timer_.start(delay);
  }
  void stop() override { timer_.stop(); }

 private:
  QTimer timer_;
  std::function<void()> onTimeout_;
};

}  // namespace

std::unique_ptr<Debouncer::Timer> Debouncer::Timer::qt() { return std::make_unique<QtTimer>(); }

Debouncer::Debouncer(std::chrono::milliseconds delay, std::unique_ptr<Timer> timer)
    : delay_(delay), timer_(timer ? std::move(timer) : Timer::qt()) {}

Debouncer::~Debouncer() { dispose(); }

void Debouncer::run(std::function<void()> action) {
  action_ = std::move(action);
  timer_->start(delay_, [this] { fire(); });
}

void Debouncer::dispose() {
  timer_->stop();
  action_ = nullptr;
}

void Debouncer::fire() {
  // Moved out first: the action may call run() again.
  auto action = std::move(action_);
  action_ = nullptr;
  if (action) action();
}

}  // namespace kelv
