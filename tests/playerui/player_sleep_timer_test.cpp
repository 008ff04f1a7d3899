// The sleep timer on its own: a value the chooser never offers changes nothing.
#include "features/player/presentation/player_sleep_timer.h"
#include "support/manual_timer.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelv {
namespace {

using namespace std::chrono_literals;

TEST(PlayerSleepTimerTest, MinutesNotOfferedLeaveTheRunningCountdownAlone) {
  auto timer = std::make_unique<test::ManualTimer>();
  const auto countdown = timer->handle();
  int expired = 0;
  PlayerSleepTimer sleep(1ms, std::move(timer), [&] { ++expired; });
  ASSERT_TRUE(sleep.set(45));

  for (const int minutes : {-1, 1, 7, 121, std::numeric_limits<int>::max()}) {
    EXPECT_FALSE(sleep.set(minutes)) << minutes;
    EXPECT_TRUE(sleep.running()) << minutes;
    EXPECT_EQ(countdown->pendingDelay, 45ms) << minutes;
  }
  EXPECT_EQ(countdown->starts, 1);
  countdown->fire();
  EXPECT_EQ(expired, 1);
}

}  // namespace
}  // namespace kelv
