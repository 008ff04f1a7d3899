#pragma once

#include "features/player/domain/player_state.h"

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace kelv {

// Tells a stream that says it plays yet shows nothing new: neither a new
// frame nor a position change for the whole limit while it should advance
// (playing, not paused, not waiting for data).
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit StallWatch(std::chrono::milliseconds limit) : limit_(limit) {}

  // One look at the stream; true once when it has stalled, after which the
  // watch starts over.
  bool observe(Clock::time_point now, bool advancing, Duration position, quint64 frames);

 private:
  std::chrono::milliseconds limit_;
  std::optional<Clock::time_point> since_;
  Duration position_{0};
  quint64 frames_ = 0;
};

}  // namespace kelv
