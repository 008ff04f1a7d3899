/*
 * Creates the one SettingsApp as a gtest global environment before any test and deletes it after
 * the last one; get() dereferences that pointer, so it is only valid in between.
 */
#include "settings_app.h"

namespace kelv::test {
namespace {

SettingsApp* g_app = nullptr;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override { g_app = new SettingsApp; }
  void TearDown() override {
    delete g_app;
    g_app = nullptr;
  }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

SettingsApp& SettingsApp::get() { return *g_app; }

}  // namespace kelv::test
