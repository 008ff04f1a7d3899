#pragma once

#include "features/player/domain/media_player_service.h"

#include <QQuickItem>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace kelv::test {

// A scripted engine: keeps every command it takes and publishes the states a
// test asks for. `open` publishes loading (live unless on demand) and, unless
// told otherwise, playing.
// A seek publishes its position only when `seekMovesPosition` is set; else its
// effect arrives with the next reported position.
class FakeMediaPlayer final : public MediaPlayerService {
 public:
  // The transport commands in the order taken: "open <url>", "play", "pause",
  // "toggle", "seek <ms>", "stop" — order matters where a seek must precede play.
  QStringList commands;
  std::vector<MediaRequest> opened;
  std::vector<Duration> seeks;
  int stops = 0;
  int toggles = 0;
  int plays = 0;
  int pauses = 0;
  // Every volume and bit-rate cap asked for, in order.
  std::vector<double> volumes;
  std::vector<std::optional<std::int64_t>> bitrateCaps;
  std::vector<double> speeds;
  std::vector<MediaTrack> audioChoices;
  std::vector<std::optional<MediaTrack>> subtitleChoices;
  PlaybackDiagnostics diagnosticsValue;
  bool disposed = false;
  bool playOnOpen = true;
  bool seekMovesPosition = false;

  // Publishes the current state changed by `change`, as the engine would.
  void report(const PlayerStateChange& change) { update(change); }

  QCoro::Task<void> open(MediaRequest request) override {
    commands << QStringLiteral("open ") + request.url;
    opened.push_back(std::move(request));
    update({.status = PlaybackStatus::loading,
            .position = Duration(0),
            .duration = Duration(0),
            .live = !opened.back().onDemand,
            .clearError = true});
    if (playOnOpen) update({.status = PlaybackStatus::playing});
    co_return;
  }
  QCoro::Task<void> play() override {
    commands << QStringLiteral("play");
    ++plays;
    update({.status = PlaybackStatus::playing});
    co_return;
  }
  QCoro::Task<void> pause() override {
    commands << QStringLiteral("pause");
    ++pauses;
    update({.status = PlaybackStatus::paused});
    co_return;
  }
  QCoro::Task<void> togglePlayPause() override {
    commands << QStringLiteral("toggle");
    ++toggles;
    const bool playing = currentState().status == PlaybackStatus::playing;
    update({.status = playing ? PlaybackStatus::paused : PlaybackStatus::playing});
    co_return;
  }
  QCoro::Task<void> seek(Duration position) override {
    commands << QStringLiteral("seek %1").arg(position.count());
    seeks.push_back(position);
    if (seekMovesPosition) update({.position = position});
    co_return;
  }
  QCoro::Task<void> setVolume(double volume) override {
    volumes.push_back(volume);
    update({.volume = std::clamp(volume, 0.0, 1.0)});
    co_return;
  }
  QCoro::Task<void> setPlaybackSpeed(double rate) override {
    speeds.push_back(rate);
    update({.speed = rate});
    co_return;
  }
  QCoro::Task<void> setAudioTrack(MediaTrack track) override {
    audioChoices.push_back(track);
    update({.activeAudioTrack = track});
    co_return;
  }
  QCoro::Task<void> setSubtitleTrack(std::optional<MediaTrack> track) override {
    subtitleChoices.push_back(track);
    update({.activeSubtitleTrack = track.value_or(MediaTrack::off())});
    co_return;
  }
  QCoro::Task<void> setPreferredMaxBitrate(std::optional<std::int64_t> cap) override {
    bitrateCaps.push_back(cap);
    co_return;
  }
  QCoro::Task<void> stop() override {
    commands << QStringLiteral("stop");
    ++stops;
    update({.status = PlaybackStatus::idle});
    co_return;
  }
  QCoro::Task<void> dispose() override {
    disposed = true;
    closeStates();
    co_return;
  }
  [[nodiscard]] PlaybackDiagnostics diagnostics() override { return diagnosticsValue; }
  [[nodiscard]] QQuickItem* buildVideoWidget(VideoFit) override { return new QQuickItem; }
};

}  // namespace kelv::test
