#pragma once

#include "core/async/broadcast.h"
#include "features/player/domain/media_request.h"
#include "features/player/domain/media_track.h"
#include "features/player/domain/playback_diagnostics.h"
#include "features/player/domain/player_state.h"
#include "features/player/domain/video_fit.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>

class QQuickItem;

namespace kelv {

// The one abstraction over a playback engine. An instance plays one stream at
// a time and publishes every change as a whole new PlayerState. Commands
// complete once the engine has taken them; their effects arrive as states.
class MediaPlayerService : public QObject {
  Q_OBJECT

 public:
  ~MediaPlayerService() override = default;

  // Delivered in a later turn of the event loop; no replay to new listeners.
  [[nodiscard]] const Broadcast<PlayerState>& states() const noexcept { return states_; }
  // The last state published; updated before listeners are told.
  [[nodiscard]] const PlayerState& currentState() const noexcept { return current_; }

  // Publishes loading, then starts playback. A failure of the newest open is
  // published as status error, never thrown.
  virtual QCoro::Task<void> open(MediaRequest request) = 0;
  virtual QCoro::Task<void> play() = 0;
  virtual QCoro::Task<void> pause() = 0;
  virtual QCoro::Task<void> togglePlayPause() = 0;
  // Absolute position, clamped into the stream.
  virtual QCoro::Task<void> seek(Duration position) = 0;
  // 0.0 silent to 1.0 full; clamped.
  virtual QCoro::Task<void> setVolume(double volume) = 0;
  // Throws for a rate of 0.0 or less.
  virtual QCoro::Task<void> setPlaybackSpeed(double rate) = 0;
  virtual QCoro::Task<void> setAudioTrack(MediaTrack track) = 0;
  // Absent switches subtitles off.
  virtual QCoro::Task<void> setSubtitleTrack(std::optional<MediaTrack> track) = 0;
  // Caps adaptive variants; absent removes the cap. Never fails.
  virtual QCoro::Task<void> setPreferredMaxBitrate(std::optional<std::int64_t> bitsPerSecond) = 0;
  // Stops, then publishes idle; an open in flight loses its failure.
  virtual QCoro::Task<void> stop() = 0;
  // Releases the engine and closes states; the instance is unusable afterwards.
  virtual QCoro::Task<void> dispose() = 0;
  // Never fails: unknown values keep their defaults.
  [[nodiscard]] virtual PlaybackDiagnostics diagnostics() = 0;
  // A new view of this engine's video; the caller owns it (set its parent).
  [[nodiscard]] virtual QQuickItem* buildVideoWidget(VideoFit fit = VideoFit::contain) = 0;

 protected:
  explicit MediaPlayerService(QObject* parent = nullptr) : QObject(parent) {}

  // Stores the state, then broadcasts it unless the channel is closed.
  void publish(PlayerState next) {
    current_ = std::move(next);
    states_.publish(current_);
  }
  void update(const PlayerStateChange& change) { publish(current_.copyWith(change)); }
  void closeStates() { states_.close(); }

 private:
  PlayerState current_ = PlayerState::initial();
  Broadcast<PlayerState> states_;
};

}  // namespace kelv
