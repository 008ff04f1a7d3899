/*
 * Gives each playback status a fixed name and builds new player states from old ones. copyWith
 * copies the whole state and overwrites only the fields a change carries, so a publisher can send
 * a partial change and still get a complete snapshot.
 */
#include "features/player/domain/player_state.h"

namespace kelv {

QString playbackStatusName(PlaybackStatus status) {
  switch (status) {
    case PlaybackStatus::idle:
      return QStringLiteral("idle");
    case PlaybackStatus::loading:
      return QStringLiteral("loading");
    case PlaybackStatus::playing:
      return QStringLiteral("playing");
    case PlaybackStatus::paused:
      return QStringLiteral("paused");
    case PlaybackStatus::ended:
      return QStringLiteral("ended");
    case PlaybackStatus::error:
      return QStringLiteral("error");
  }
  // Reached only for a value outside the enum's listed statuses.
  return QStringLiteral("idle");
}

PlayerState PlayerState::copyWith(const PlayerStateChange& c) const {
  PlayerState next = *this;
  if (c.status) next.status = *c.status;
  if (c.position) next.position = *c.position;
  if (c.duration) next.duration = *c.duration;
  if (c.buffered) next.buffered = *c.buffered;
  if (c.isBuffering) next.isBuffering = *c.isBuffering;
  if (c.volume) next.volume = *c.volume;
  if (c.speed) next.speed = *c.speed;
  if (c.audioTracks) next.audioTracks = *c.audioTracks;
  if (c.subtitleTracks) next.subtitleTracks = *c.subtitleTracks;
  if (c.activeAudioTrack) next.activeAudioTrack = *c.activeAudioTrack;
  if (c.activeSubtitleTrack) next.activeSubtitleTrack = *c.activeSubtitleTrack;
  if (c.videoWidth) next.videoWidth = *c.videoWidth;
  if (c.videoHeight) next.videoHeight = *c.videoHeight;
  if (c.live) next.live = *c.live;
  // clearError wins over a given errorMessage, so a change carrying both ends with no error.
  if (c.clearError) {
    next.errorMessage.reset();
  } else if (c.errorMessage) {
    next.errorMessage = *c.errorMessage;
  }
  return next;
}

const PlayerState& PlayerState::initial() {
  // Built once on first use from the member defaults and shared by every caller.
  static const PlayerState state;
  return state;
}

}  // namespace kelv
