#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace kelv::test {

// One T for the whole test executable, made before the first test and
// destroyed after the last: for state that outlives tests, such as a
// container over a database that is costly to set up.
template <class T>
class ProcessFixture : public ::testing::Environment {
 public:
  static T& get() { return *instance(); }
  void SetUp() override { instance() = std::make_unique<T>(); }
  void TearDown() override { instance().reset(); }

  // Registers the fixture; call once at namespace scope.
  static bool install() {
    ::testing::AddGlobalTestEnvironment(new ProcessFixture<T>);
    return true;
  }

 private:
  static std::unique_ptr<T>& instance() {
    static std::unique_ptr<T> value;
    return value;
  }
};

}  // namespace kelv::test
