#pragma once

#include "core/state/providers.h"
#include "domain/entities/app_settings.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kelv {

// Holds the current AppSettings, loaded once from the settings store; every
// update publishes the new record at once and stores it under "app_settings".
class SettingsController : public state::Notifier<AppSettings> {
 public:
  explicit SettingsController(state::Ref& ref);
  // Pass a change built with copyWith, so fields other callers own survive.
  // Publishes at once; the task ends when the record is stored. When storing
  // fails the stored record is published again and the task throws.
  QCoro::Task<void> update(const std::function<AppSettings(const AppSettings&)>& change);

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::NotifierProvider<SettingsController> settingsProvider;

}  // namespace kelv
