#pragma once

#include "features/player/domain/media_track.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace kelv {

enum class PlaybackStatus { idle, loading, playing, paused, ended, error };

[[nodiscard]] QString playbackStatusName(PlaybackStatus status);

using Duration = std::chrono::milliseconds;

// The fields a PlayerState::copyWith replaces; absent fields are kept.
struct PlayerStateChange {
  std::optional<PlaybackStatus> status{};
  std::optional<Duration> position{};
  std::optional<Duration> duration{};
  std::optional<Duration> buffered{};
  std::optional<bool> isBuffering{};
  std::optional<double> volume{};
  std::optional<double> speed{};
  std::optional<std::vector<MediaTrack>> audioTracks{};
  std::optional<std::vector<MediaTrack>> subtitleTracks{};
  std::optional<MediaTrack> activeAudioTrack{};
  std::optional<MediaTrack> activeSubtitleTrack{};
  std::optional<int> videoWidth{};
  std::optional<int> videoHeight{};
  std::optional<bool> live{};
  std::optional<QString> errorMessage{};
  // Drops errorMessage whatever else is given.
  bool clearError = false;
};

// A complete, immutable snapshot of one engine.
struct PlayerState {
  PlaybackStatus status = PlaybackStatus::idle;
  Duration position{0};
  Duration duration{0};
  Duration buffered{0};
  bool isBuffering = false;
  double volume = 1.0;
  double speed = 1.0;
  std::vector<MediaTrack> audioTracks;
  std::vector<MediaTrack> subtitleTracks;
  std::optional<MediaTrack> activeAudioTrack;
  std::optional<MediaTrack> activeSubtitleTrack;
  int videoWidth = 0;
  int videoHeight = 0;
  // What plays is live: no end, no seeking. The engine's one answer, from
  // what was opened and how its stream behaves; a reopen of the same stream
  // keeps it until the stream tells otherwise.
  bool live = false;
  std::optional<QString> errorMessage;

  [[nodiscard]] PlayerState copyWith(const PlayerStateChange& change) const;
  [[nodiscard]] static const PlayerState& initial();
};

}  // namespace kelv
