/*
 * Keeps the sleep-timer chooser's options and a countdown that runs the expired callback once the
 * chosen minutes have passed. Each minute lasts `minute_` milliseconds. set() starts or clears the
 * countdown, and running() reports whether an end time is held.
 */
#include "features/player/presentation/player_sleep_timer.h"

#include "features/player/presentation/player_menus.h"
#include "l10n/l10n.h"

#include <algorithm>

namespace kelv {

PlayerSleepTimer::PlayerSleepTimer(std::chrono::milliseconds minute, std::unique_ptr<Debouncer::Timer> timer,
                                   std::function<void()> expired)
    : minute_(minute),
      timer_(timer ? std::move(timer) : Debouncer::Timer::qt()),
      expired_(std::move(expired)) {
  options_.setEntries(player_menus::sleepTimerOptions(L10n::current()));
}

PlayerSleepTimer::~PlayerSleepTimer() { stop(); }

bool PlayerSleepTimer::set(int minutes) {
  const auto& offered = player_menus::kSleepMinutes;
  // Only minutes the chooser offers get past here; any other value leaves the countdown as it was.
  if (std::find(offered.begin(), offered.end(), minutes) == offered.end()) return false;
  timer_->stop();
  if (minutes == 0) {
    end_.reset();
  } else {
    end_ = std::chrono::system_clock::now() + std::chrono::minutes(minutes);
    // The delay scales the configurable minute: a 60000 ms minute and a choice of 30 give 1800000
    // ms.
    timer_->start(minute_ * minutes, [this] { expired_(); });
  }
  return true;
}

void PlayerSleepTimer::stop() { timer_->stop(); }

}  // namespace kelv
