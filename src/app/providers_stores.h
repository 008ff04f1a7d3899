#pragma once

#include "app/providers.h"
#include "core/platform/platform_services.h"
#include "core/platform/secure_storage.h"
#include "data/datasources/local/secret_store.h"
#include "data/datasources/local/settings_store.h"

#include <memory>

// The settings store and the secret store, one each for the container's life.
namespace kelv {

namespace detail {

// Stands in when the host registered no secure storage: every call fails, so
// the secret store works from memory and says so.
class MissingSecureStorage final : public platform::SecureStorage {
 public:
  QCoro::Task<std::optional<std::string>> read(QString) override { throw missing(); }
  QCoro::Task<void> write(QString, std::string) override { throw missing(); }
  QCoro::Task<void> remove(QString) override { throw missing(); }

 private:
  static platform::SecureStorageError missing() {
    return platform::SecureStorageError("no secure storage is registered on this platform");
  }
};

}  // namespace detail

extern const state::Provider<std::shared_ptr<SettingsStore>> settingsStoreProvider;

extern const state::Provider<std::shared_ptr<SecretStore>> secretStoreProvider;

}  // namespace kelv
