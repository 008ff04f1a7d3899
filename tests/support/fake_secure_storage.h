#pragma once

#include "core/platform/secure_storage.h"

#include <map>
#include <string>

namespace kelv::test {

// An in-memory secure storage that can be made to fail, counting its calls.
class FakeSecureStorage final : public platform::SecureStorage {
 public:
  std::map<QString, std::string> entries;
  bool failing = false;
  int calls = 0;

  QCoro::Task<std::optional<std::string>> read(QString name) override {
    check();
    const auto it = entries.find(name);
    if (it == entries.end()) co_return std::nullopt;
    std::optional<std::string> copy = it->second;
    co_return copy;
  }
  QCoro::Task<void> write(QString name, std::string value) override {
    check();
    entries[name] = std::move(value);
    co_return;
  }
  QCoro::Task<void> remove(QString name) override {
    check();
    entries.erase(name);
    co_return;
  }

 private:
  // Runs before the map is touched, so a failing call is still counted and leaves `entries`
  // unchanged.
  void check() {
    ++calls;
    if (failing) throw platform::SecureStorageError("keyring locked");
  }
};

}  // namespace kelv::test
