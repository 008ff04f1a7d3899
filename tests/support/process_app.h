#pragma once

#include "core/state/container.h"
#include "support/memory_secret_store.h"
#include "support/temp_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kelv::test {

// One app container for a whole test program, over a temporary database and
// an in-memory secret store.
struct ProcessApp {
  ProcessApp();

  QTemporaryDir scratch;
  TempDatabase data;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  std::unique_ptr<state::Container> container;
};

// Made before a program's first test and removed after its last; a test
// program opts in with
//   const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new test::ProcessAppEnvironment);
class ProcessAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

[[nodiscard]] ProcessApp& processApp();

}  // namespace kelv::test
