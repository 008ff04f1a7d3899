#pragma once

#include "core/state/providers.h"
#include "domain/entities/parental_control_settings.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kelv {

// Holds the parental-control settings, loaded once from the settings store;
// every update publishes at once and stores them under "parental_control".
class ParentalControlController : public state::Notifier<ParentalControlSettings> {
 public:
  explicit ParentalControlController(state::Ref& ref);
  // Publishes at once; the task ends when the record is stored. When storing
  // fails the stored record is published again and the task throws.
  QCoro::Task<void> update(
      const std::function<ParentalControlSettings(const ParentalControlSettings&)>& change);

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::NotifierProvider<ParentalControlController> parentalControlProvider;

// Whether the lock was opened with the PIN in this run; never stored.
extern const state::StateProvider<bool> parentalUnlockedProvider;

}  // namespace kelv
