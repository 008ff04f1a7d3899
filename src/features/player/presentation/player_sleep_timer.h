#pragma once

#include "core/utils/debouncer.h"
#include "shared/widgets/popups/option_list_model.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kelv {

// The player page's sleep timer: the chooser's options and the countdown that ends playback.
class PlayerSleepTimer {
 public:
  // `minute` is how long a minute lasts (tests shorten it); `expired` runs
  // when the chosen time is up. A Qt timer counts down where `timer` is null.
  PlayerSleepTimer(std::chrono::milliseconds minute, std::unique_ptr<Debouncer::Timer> timer,
                   std::function<void()> expired);
  ~PlayerSleepTimer();
  PlayerSleepTimer(const PlayerSleepTimer&) = delete;
  PlayerSleepTimer& operator=(const PlayerSleepTimer&) = delete;

  // Starts the countdown afresh, or turns it off for 0. Minutes the chooser
  // does not offer change nothing and give false.
  bool set(int minutes);
  // The page goes: the countdown never runs out.
  void stop();

  [[nodiscard]] bool running() const noexcept { return end_.has_value(); }
  [[nodiscard]] OptionListModel* options() noexcept { return &options_; }

 private:
  std::chrono::milliseconds minute_;
  std::unique_ptr<Debouncer::Timer> timer_;
  std::function<void()> expired_;
  OptionListModel options_;
  std::optional<std::chrono::system_clock::time_point> end_;
};

}  // namespace kelv
