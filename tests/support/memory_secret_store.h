/*
 * Keeps secrets in a public std::map that tests can read and fill directly. None of the coroutines
 * awaits anything, and keepsSecrets sets what both persistence queries report.
 */
#pragma once

#include "data/datasources/local/secret_store.h"

#include <map>
#include <optional>
#include <string>

namespace kelv::test {

// A secret store in plain memory, readable by the test.
class MemorySecretStore final : public SecretStore {
 public:
  QCoro::Task<std::optional<std::string>> read(std::string key) override {
    auto it = secrets.find(key);
    // A missing key yields nullopt; a found one is returned as a copy.
    co_return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  QCoro::Task<void> write(std::string key, std::string value) override {
    secrets[key] = std::move(value);
    co_return;
  }
  QCoro::Task<void> remove(std::string key) override {
    secrets.erase(key);
    co_return;
  }

  [[nodiscard]] bool persistent() const noexcept override { return keepsSecrets; }
  QCoro::Task<bool> checkPersistent() override { co_return keepsSecrets; }

  std::map<std::string, std::string> secrets;
  bool keepsSecrets = true;
};

}  // namespace kelv::test
