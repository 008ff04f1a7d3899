#include "core/utils/debouncer.h"
#include "support/manual_timer.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::ManualTimer;

struct ManualDebouncer {
  explicit ManualDebouncer(std::chrono::milliseconds delay) {
    auto manual = std::make_unique<ManualTimer>();
    timer = manual->handle();
    debouncer = std::make_unique<Debouncer>(delay, std::move(manual));
  }
  std::shared_ptr<ManualTimer::State> timer;
  std::unique_ptr<Debouncer> debouncer;
};

TEST(DebouncerTest, OnlyTheLastActionRunsAfterTheDelay) {
  ManualDebouncer d(300ms);
  std::vector<int> ran;

  d.debouncer->run([&] { ran.push_back(1); });
  d.debouncer->run([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(d.timer->pendingDelay, 300ms);
  EXPECT_EQ(d.timer->starts, 2) << "each call restarts the delay";

  d.timer->fire();
  EXPECT_EQ(ran, std::vector<int>{2});
  d.timer->fire();
  EXPECT_EQ(ran, std::vector<int>{2}) << "an action runs once";
}

TEST(DebouncerTest, DisposeCancelsThePendingAction) {
  ManualDebouncer d(50ms);
  bool ran = false;
  d.debouncer->run([&] { ran = true; });
  d.debouncer->dispose();
  EXPECT_FALSE(d.timer->pending());
  d.timer->onTimeout();  // a timeout already queued when dispose came
  EXPECT_FALSE(ran);
}

// On the real Qt timer: the action may schedule the next one from inside.
TEST(DebouncerTest, ActionMayScheduleTheNextOne) {
  Debouncer debouncer(10ms);
  int runs = 0;
  std::function<void()> again = [&] {
    if (++runs < 3) debouncer.run(again);
  };
  debouncer.run(again);
  KELV_WAIT_EQ(runs, 3);
}

}  // namespace
}  // namespace kelv
