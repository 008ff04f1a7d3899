#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kelv::test {

// Runs the event loop until `condition` holds; false after `timeoutMs`.
// Screens that load QML on a busy machine need the long default.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace kelv::test

// Waits for a condition on the event loop and fails the GoogleTest test when
// it does not come true (QTRY_* only reports to QtTest's log here).
#define KELV_WAIT_TRUE(cond) \
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, 20000)) << "waited for " #cond
#define KELV_WAIT_EQ(actual, expected)                                        \
  ASSERT_TRUE(QTest::qWaitFor([&] { return (actual) == (expected); }, 20000)) \
      << "waited for " #actual " == " #expected
