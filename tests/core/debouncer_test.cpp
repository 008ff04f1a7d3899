#include "core/utils/debouncer.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;

TEST(DebouncerTest, OnlyTheLastActionRunsAfterTheDelay) {
  Debouncer debouncer(300ms);
  std::vector<int> ran;
  QElapsedTimer sinceSecond;
  qint64 ranAfter = -1;
  debouncer.run([&] { ran.push_back(1); });
  QTest::qWait(100);
  debouncer.run([&] {
    ran.push_back(2);
    ranAfter = sinceSecond.elapsed();
  });
  sinceSecond.start();
  KELV_WAIT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran.front(), 2);
  EXPECT_GE(ranAfter, 290);
}

TEST(DebouncerTest, DisposeCancelsThePendingAction) {
  Debouncer debouncer(50ms);
  bool ran = false;
  debouncer.run([&] { ran = true; });
  debouncer.dispose();
  QTest::qWait(150);
  EXPECT_FALSE(ran);
}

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
