#pragma once

#include "core/state/providers.h"
#include "domain/entities/app_settings.h"

#include <functional>

namespace kelv {

// Holds the current AppSettings and publishes a new value on every update.
class SettingsController : public state::Notifier<AppSettings> {
 public:
  explicit SettingsController(state::Ref& ref);
  void update(const std::function<AppSettings(const AppSettings&)>& change);
};

inline const state::NotifierProvider<SettingsController> settingsProvider{
    "settingsProvider", [](state::Ref& ref) { return std::make_unique<SettingsController>(ref); }};

}  // namespace kelv
