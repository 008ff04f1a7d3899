/*
 * Defines the settings store and secret store providers.
 */
#include "app/providers_stores.h"

namespace kelv {

const state::Provider<std::shared_ptr<SettingsStore>> settingsStoreProvider{
    "settingsStoreProvider",
    [](state::Ref& ref) { return SettingsStore::open(ref.watch(appDatabaseProvider)); }};

const state::Provider<std::shared_ptr<SecretStore>> secretStoreProvider{
    "secretStoreProvider", [](state::Ref&) -> std::shared_ptr<SecretStore> {
      std::shared_ptr<platform::SecureStorage> storage =
          platform::PlatformServices::instance().get<platform::SecureStorage>();
      // When the platform offers no secure storage, a MissingSecureStorage takes its place, so the
      // provider never yields a null store.
      if (!storage) storage = std::make_shared<detail::MissingSecureStorage>();
      return std::make_shared<SecureSecretStore>(std::move(storage));
    }};

}  // namespace kelv
