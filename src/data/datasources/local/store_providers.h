#pragma once

#include "core/platform/desktop_window_service.h"
#include "core/state/providers.h"
#include "data/datasources/local/secret_store.h"
#include "data/datasources/local/settings_store.h"

#include <memory>

// The settings store and the secret store, one each for the container's life.
namespace kelv {

extern const state::Provider<std::shared_ptr<SettingsStore>> settingsStoreProvider;

extern const state::Provider<std::shared_ptr<SecretStore>> secretStoreProvider;

// Created not yet initialised and not in full screen; the start-up sequence
// initialises it. It keeps the window's geometry in the settings store.
extern const state::Provider<std::shared_ptr<DesktopWindowService>> desktopWindowProvider;

}  // namespace kelv
