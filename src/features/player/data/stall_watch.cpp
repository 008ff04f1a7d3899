/*
 * Compares each sample with the last changed one; only an unchanged position and frame count for
 * the whole limit reports a stall.
 */
#include "features/player/data/stall_watch.h"

namespace kelv {

bool StallWatch::observe(Clock::time_point now, bool advancing, Duration position, quint64 frames) {
  if (!advancing) {
    since_.reset();
    return false;
  }
  if (!since_ || position != position_ || frames != frames_) {
    since_ = now;
    position_ = position;
    frames_ = frames;
    return false;
  }
  if (now - *since_ < limit_) return false;
  since_.reset();
  return true;
}

}  // namespace kelv
