// The window-wide preferences UiContext reads: declared in shared, where the
// views are, and defined here, where the settings are.
#include "features/settings/application/settings_controller.h"
#include "shared/window/ui_context.h"

namespace kelv {

const state::Provider<AppLanguage> interfaceLanguageProvider{
    "interfaceLanguageProvider", [](state::Ref& ref) { return ref.watch(settingsProvider).appLanguage; }};

const state::Provider<bool> reduceAnimationsProvider{
    "reduceAnimationsProvider", [](state::Ref& ref) { return ref.watch(settingsProvider).reduceAnimations; }};

}  // namespace kelv
