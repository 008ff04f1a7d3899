/*
 * A playback engine for tests: open, play, pause and seek each append a line to commands and
 * publish the matching state through update(), so listeners see it as a real engine's change.
 * togglePlayPause picks pause or play from the current status and is recorded as that command.
 * report publishes any state without recording it. stop publishes idle unrecorded, dispose closes
 * the state stream, and the volume, speed, track and bitrate setters do nothing.
 */
#pragma once

#include "features/player/domain/media_player_service.h"

#include <QStringList>

namespace kelv::test {

// A playback engine that keeps the order of the commands it takes ("seek 2500",
// "play", "pause", "open <url>") and publishes their effect as a real engine would.
class RecordingPlayer final : public MediaPlayerService {
 public:
  QStringList commands;

  // Publishes a state as the engine would report it.
  void report(const PlayerStateChange& change) { update(change); }

  QCoro::Task<void> open(MediaRequest request) override {
    commands << QStringLiteral("open ") + request.url;
    // Open resets position and duration to zero and clears any error while the engine is loading.
    update({.status = PlaybackStatus::loading,
            .position = Duration(0),
            .duration = Duration(0),
            .clearError = true});
    co_return;
  }
  QCoro::Task<void> play() override {
    commands << QStringLiteral("play");
    update({.status = PlaybackStatus::playing});
    co_return;
  }
  QCoro::Task<void> pause() override {
    commands << QStringLiteral("pause");
    update({.status = PlaybackStatus::paused});
    co_return;
  }
  QCoro::Task<void> togglePlayPause() override {
    return currentState().status == PlaybackStatus::playing ? pause() : play();
  }
  QCoro::Task<void> seek(Duration position) override {
    commands << QStringLiteral("seek %1").arg(position.count());
    update({.position = position});
    co_return;
  }
  QCoro::Task<void> setVolume(double) override { co_return; }
  QCoro::Task<void> setPlaybackSpeed(double) override { co_return; }
  QCoro::Task<void> setAudioTrack(MediaTrack) override { co_return; }
  QCoro::Task<void> setSubtitleTrack(std::optional<MediaTrack>) override { co_return; }
  QCoro::Task<void> setPreferredMaxBitrate(std::optional<std::int64_t>) override { co_return; }
  QCoro::Task<void> stop() override {
    update({.status = PlaybackStatus::idle});
    co_return;
  }
  QCoro::Task<void> dispose() override {
    closeStates();
    co_return;
  }
  PlaybackDiagnostics diagnostics() override { return {}; }
  QQuickItem* buildVideoWidget(VideoFit) override { return nullptr; }
};

}  // namespace kelv::test
