#pragma once

#include "features/player/domain/player_state.h"

#include <QString>

#include <mpv/client.h>

#include <cstdint>
#include <optional>
#include <utility>

// What the engine watches of libmpv, and the values libmpv reports read
// into ours.
namespace kelv::mpv {

// reply_userdata of each observed property.
enum Observed : std::uint64_t {
  kPause = 1,
  kEofReached,
  kTimePos,
  kDuration,
  kCacheTime,
  kPausedForCache,
  kCoreIdle,
  kVolume,
  kSpeed,
  kVideoParams,
  kTrackList,
  kAid,
  kSid,
  kSubText,
  kSecondarySubText,
};

// reply_userdata of the reads that tell whether a loaded stream is live:
// kLiveRead + the stream's read number * kLiveFacts + the fact.
inline constexpr std::uint64_t kLiveRead = std::uint64_t(1) << 32;
enum LiveFact : std::uint64_t { kSeekable, kOnlyInCache, kLoadedDuration, kLiveFacts };

inline constexpr std::pair<const char*, mpv_format> kLiveFactProperties[] = {
    {"seekable", MPV_FORMAT_FLAG},
    // Seekable only within what the cache holds: the server cannot seek.
    {"partially-seekable", MPV_FORMAT_FLAG},
    {"duration", MPV_FORMAT_DOUBLE},
};

struct ObservedProperty {
  Observed id;
  const char* name;
  mpv_format format;
};

inline constexpr ObservedProperty kObserved[] = {
    {kPause, "pause", MPV_FORMAT_FLAG},
    {kEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {kDuration, "duration", MPV_FORMAT_DOUBLE},
    {kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE},
    {kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {kCoreIdle, "core-idle", MPV_FORMAT_FLAG},
    {kVolume, "volume", MPV_FORMAT_DOUBLE},
    {kSpeed, "speed", MPV_FORMAT_DOUBLE},
    {kVideoParams, "video-params", MPV_FORMAT_NODE},
    {kTrackList, "track-list", MPV_FORMAT_NODE},
    {kAid, "aid", MPV_FORMAT_STRING},
    {kSid, "sid", MPV_FORMAT_STRING},
    {kSubText, "sub-text", MPV_FORMAT_STRING},
    {kSecondarySubText, "secondary-sub-text", MPV_FORMAT_STRING},
};

// A property's value, or none when it is missing or of another format.
[[nodiscard]] std::optional<bool> flagOf(const mpv_event_property& p);
// Finite values only.
[[nodiscard]] std::optional<double> doubleOf(const mpv_event_property& p);
[[nodiscard]] QString stringOf(const mpv_event_property& p);
// Zero for none or a negative value.
[[nodiscard]] Duration secondsToDuration(std::optional<double> seconds);
// Subtitle text without blank lines or the spaces around each line.
[[nodiscard]] QString trimmedLines(const QString& text);

}  // namespace kelv::mpv
