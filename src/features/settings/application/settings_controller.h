#pragma once

#include "core/state/providers.h"
#include "domain/entities/app_settings.h"

#include <functional>

namespace kelv {

// Holds the current AppSettings, loaded once from the settings store; every
// update publishes the new record at once and stores it under "app_settings".
class SettingsController : public state::Notifier<AppSettings> {
 public:
  explicit SettingsController(state::Ref& ref);
  // Pass a change built with copyWith, so fields other callers own survive.
  void update(const std::function<AppSettings(const AppSettings&)>& change);
};

inline const state::NotifierProvider<SettingsController> settingsProvider{
    "settingsProvider", [](state::Ref& ref) { return std::make_unique<SettingsController>(ref); }};

}  // namespace kelv
