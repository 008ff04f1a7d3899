#pragma once

#include "core/state/providers.h"
#include "domain/entities/parental_control_settings.h"

#include <functional>

namespace kelv {

// Holds the parental-control settings, loaded once from the settings store;
// every update publishes at once and stores them under "parental_control".
class ParentalControlController : public state::Notifier<ParentalControlSettings> {
 public:
  explicit ParentalControlController(state::Ref& ref);
  void update(const std::function<ParentalControlSettings(const ParentalControlSettings&)>& change);
};

inline const state::NotifierProvider<ParentalControlController> parentalControlProvider{
    "parentalControlProvider",
    [](state::Ref& ref) { return std::make_unique<ParentalControlController>(ref); }};

// Whether the lock was opened with the PIN in this run; never stored.
inline const state::StateProvider<bool> parentalUnlockedProvider{"parentalUnlockedProvider",
                                                                 [](state::Ref&) { return false; }};

}  // namespace kelv
