#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits for a condition on the event loop and fails the GoogleTest test when
// it does not come true (QTRY_* only reports to QtTest's log here).
#define KELV_WAIT_TRUE(cond) \
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, 5000)) << "waited for " #cond
#define KELV_WAIT_EQ(actual, expected)                                       \
  ASSERT_TRUE(QTest::qWaitFor([&] { return (actual) == (expected); }, 5000)) \
      << "waited for " #actual " == " #expected
