#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kelv {

// A technical snapshot for the player's information sheet; unknown values
// stay at these defaults.
struct PlaybackDiagnostics {
  std::optional<QString> videoCodec;
  std::optional<QString> audioCodec;
  int width = 0;
  int height = 0;
  double fps = 0.0;
  std::int64_t bitrate = 0;
  std::int64_t droppedFrames = 0;
};

}  // namespace kelv
