#pragma once

#include "core/platform/secure_storage.h"

namespace kelv::platform {

// SecureStorage over QtKeychain (Secret Service on Linux, Credential Manager
// on Windows), with its plaintext fallback off.
class KeychainStorage final : public SecureStorage {
 public:
  static constexpr const char* kService = "quorvanta";

  QCoro::Task<std::optional<std::string>> read(QString name) override;
  QCoro::Task<void> write(QString name, std::string value) override;
  QCoro::Task<void> remove(QString name) override;
};

}  // namespace kelv::platform
