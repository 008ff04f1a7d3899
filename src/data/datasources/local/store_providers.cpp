/*
 * Defines the providers that build the settings store, the secret store and the desktop window
 * service from the database, secure storage and window providers they watch. When no secure
 * storage is registered, `MissingSecureStorage` takes its place; every call to it throws, so the
 * secret store falls back to memory.
 */
#include "data/datasources/local/store_providers.h"

#include "core/platform/platform_providers.h"
#include "core/platform/secure_storage.h"
#include "data/datasources/local/app_database_provider.h"

namespace kelv {

namespace {

// Stands in when the host registered no secure storage: every call fails, so
// the secret store works from memory and says so.
class MissingSecureStorage final : public platform::SecureStorage {
 public:
  // The throw happens when the call is made, before any task exists; the secret store still
  // catches it, because each call sits inside its `try`.
  QCoro::Task<std::optional<std::string>> read(QString) override { throw missing(); }
  QCoro::Task<void> write(QString, std::string) override { throw missing(); }
  QCoro::Task<void> remove(QString) override { throw missing(); }

 private:
  static platform::SecureStorageError missing() {
    return platform::SecureStorageError("no secure storage is registered on this platform");
  }
};

}  // namespace

const state::Provider<std::shared_ptr<SettingsStore>> settingsStoreProvider{
    "settingsStoreProvider",
    [](state::Ref& ref) { return SettingsStore::open(ref.watch(appDatabaseProvider)); }};

const state::Provider<std::shared_ptr<SecretStore>> secretStoreProvider{
    "secretStoreProvider", [](state::Ref& ref) -> std::shared_ptr<SecretStore> {
      std::shared_ptr<platform::SecureStorage> storage = ref.watch(secureStorageProvider);
      if (!storage) storage = std::make_shared<MissingSecureStorage>();
      return std::make_shared<SecureSecretStore>(std::move(storage));
    }};

const state::Provider<std::shared_ptr<DesktopWindowService>> desktopWindowProvider{
    "desktopWindowProvider", [](state::Ref& ref) {
      auto service = std::make_shared<DesktopWindowService>(
          ref.watch(settingsStoreProvider), ref.watch(windowManagerProvider), ref.watch(screensProvider));
      // The hook holds its own reference, so `dispose` runs on a live service when the provider's
      // value is discarded.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

}  // namespace kelv
