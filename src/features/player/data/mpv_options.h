#pragma once

#include <QByteArray>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv::mpv {

// Where an engine's pictures go.
enum class VideoOutput {
  // The render API into the engine's video views (the app).
  views,
  // Nowhere: decoded and dropped (engines nobody looks at, such as tests of
  // the engine's reports).
  none,
};

// The sound outputs the app's engines try, in order, ending in none: past
// the system's own, libmpv's list goes on to outputs (SDL) that crash when
// several engines open them at once on a machine without sound, as a
// multi-screen page does. Without sound the picture plays on, silent.
#if defined(Q_OS_WIN)
inline constexpr char kAudioOutputs[] = "wasapi,null";
#elif defined(Q_OS_MACOS)
inline constexpr char kAudioOutputs[] = "coreaudio,null";
#else
inline constexpr char kAudioOutputs[] = "pipewire,pulse,alsa,null";
#endif

// Per-engine settings fixed when the engine is made.
struct EngineConfig {
  std::int64_t bufferBytes = 33554432;
  bool hardwareAcceleration = true;
  QSize outputSize{1920, 1080};
  // libmpv's audio output list; empty leaves libmpv's own choice.
  QByteArray audioOutput;
  VideoOutput video = VideoOutput::views;
  // Folder of the on-disk demuxer cache; empty keeps the cache in memory.
  QByteArray cacheDirectory;
  // A stream that should play and shows neither a new frame nor a new
  // position for this long has stalled (tests shorten it).
  std::chrono::milliseconds stallLimit{5000};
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

// Whether the address names a file on this machine (a path or file://),
// as opposed to a stream fetched over the network.
[[nodiscard]] bool isLocalAddress(const QByteArray& url);

// "demuxer-lavf-o" for opening this address. Playlists and segments of a
// remote stream may reach only network protocols: neither local files nor
// data URLs, and only the usual segment extensions.
[[nodiscard]] QByteArray demuxerOptionsFor(const QByteArray& url);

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
