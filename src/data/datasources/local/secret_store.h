#pragma once

#include "core/platform/secure_storage.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace kelv {

// Playlist passwords, kept out of the database. Never fails: storage errors
// degrade to process memory.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual QCoro::Task<std::optional<std::string>> read(std::string key) = 0;
  virtual QCoro::Task<void> write(std::string key, std::string value) = 0;
  virtual QCoro::Task<void> remove(std::string key) = 0;
  // False once secrets written now are lost when the app exits.
  [[nodiscard]] virtual bool persistent() const noexcept = 0;
  // Asks the storage whether it works before anything is written to it, so
  // a form can say where a password will go before the user submits it.
  virtual QCoro::Task<bool> checkPersistent() = 0;
};

// Secure storage while it works; after its first failure, memory only for the
// rest of the process. Writes that land only in memory are logged, so their
// loss at exit is never silent.
class SecureSecretStore final : public SecretStore {
 public:
  static constexpr const char* kNamePrefix = "quorvanta.secret.";

  explicit SecureSecretStore(std::shared_ptr<platform::SecureStorage> storage);

  QCoro::Task<std::optional<std::string>> read(std::string key) override;
  QCoro::Task<void> write(std::string key, std::string value) override;
  QCoro::Task<void> remove(std::string key) override;
  [[nodiscard]] bool persistent() const noexcept override { return available_; }
  QCoro::Task<bool> checkPersistent() override;

  [[nodiscard]] bool available() const noexcept { return available_; }

 private:
  static QString nameOf(const std::string& key);

  std::shared_ptr<platform::SecureStorage> storage_;
  std::unordered_map<std::string, std::string> memory_;
  bool available_ = true;
  bool checked_ = false;
};

}  // namespace kelv
