#pragma once

#include "features/player/application/now_playing.h"
#include "features/player/domain/player_state.h"

#include <optional>
#include <variant>

namespace kelv {

// none: no recovery under way; retrying: a reopen is scheduled or running;
// gaveUp: the automatic retries are spent.
enum class RecoveryPhase { none, retrying, gaveUp };

// What the player screen draws. copyWith cannot clear nowPlaying.
struct PlayerSessionState {
  std::optional<NowPlaying> nowPlaying;
  PlayerState playerState = PlayerState::initial();
  RecoveryPhase recoveryPhase = RecoveryPhase::none;
  int retryAttempt = 0;
  // The content has played (its position moved) since it was started: a
  // later failure interrupts it rather than keeping it from opening.
  bool streamStarted = false;

  // The live channel playing, if that is what plays.
  [[nodiscard]] const NowPlayingChannel* playingChannel() const {
    return nowPlaying ? std::get_if<NowPlayingChannel>(&nowPlaying->kind()) : nullptr;
  }

  struct Changes {
    std::optional<NowPlaying> nowPlaying{};
    std::optional<PlayerState> playerState{};
    std::optional<RecoveryPhase> recoveryPhase{};
    std::optional<int> retryAttempt{};
    std::optional<bool> streamStarted{};
  };
  [[nodiscard]] PlayerSessionState copyWith(Changes changes) const {
    PlayerSessionState next = *this;
    if (changes.nowPlaying) next.nowPlaying = std::move(changes.nowPlaying);
    if (changes.playerState) next.playerState = std::move(*changes.playerState);
    if (changes.recoveryPhase) next.recoveryPhase = *changes.recoveryPhase;
    if (changes.retryAttempt) next.retryAttempt = *changes.retryAttempt;
    if (changes.streamStarted) next.streamStarted = *changes.streamStarted;
    return next;
  }
};

}  // namespace kelv
