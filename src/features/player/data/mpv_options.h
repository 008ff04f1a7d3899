#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv::mpv {

// Per-engine settings fixed when the engine is made.
struct EngineConfig {
  std::int64_t bufferBytes = 33554432;
  bool hardwareAcceleration = true;
  QSize outputSize{1920, 1080};
  // libmpv's audio output list; empty leaves libmpv's own choice.
  QByteArray audioOutput;
};

using OptionList = std::vector<std::pair<QByteArray, QByteArray>>;

// Options set on every player before initialisation.
[[nodiscard]] OptionList playerOptions(const EngineConfig& config);

// The render surface size: the largest display by area (first wins on a tie),
// 1920x1080 when none has a size, each side clamped on its own.
[[nodiscard]] QSize fixedOutputSizeFor(const std::vector<QSize>& displays);

// Log messages that count as stream errors. A missing audio device is not
// one: the stream still plays, silently.
[[nodiscard]] bool isStreamError(std::string_view level, std::string_view prefix, std::string_view text);

// Video output lists: the null fallback keeps decoding (and the video size
// known) while no view has attached a render context.
inline constexpr const char* kVideoOutputDetached = "libmpv,null";
inline constexpr const char* kVideoOutputAttached = "libmpv";

}  // namespace kelv::mpv

namespace kelv::mpv {

// "Name: value" lines for "http-header-fields". Throws std::invalid_argument
// for a name or value holding CR, LF or NUL (header injection).
[[nodiscard]] std::vector<QByteArray> httpHeaderFields(
    const std::vector<std::pair<QByteArray, QByteArray>>& headers);

// Whether the engine may open this address: network streams and local files,
// but none of libmpv's own pseudo-protocols (fd://, edl://, lavfi://, ...).
[[nodiscard]] bool isPlayableAddress(const QByteArray& url);

}  // namespace kelv::mpv
